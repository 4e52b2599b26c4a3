#pragma once
// What the fuzz targets share: a check of the bank's invariants that stops
// the run with a message when one is broken, and a scratch directory in
// memory-backed /dev/shm (or /tmp) for the files the kit reads and writes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bank/effect_bank.h"

namespace fuzz {

[[noreturn]] inline void Broken(const char* what, int where) {
    std::fprintf(stderr, "invariant broken: %s (%d)\n", what, where);
    std::abort();
}

inline void CheckEffect(const uint16_t* effect, const char* what, int where) {
    for (int w = 0; w < kEffectWords; ++w)
        if (effect[w] == 0) return;
    Broken(what, where);
}

// Every effect ends by index 255; effectCount 0-32, currentEffect 0-31,
// each line count 0-5; every comment line the counts hold is NUL-ended
// within its 80-byte slot (79 bytes of text at most); the current slot
// equals the edit buffer up to its ending 0.
inline void CheckBank(const EffectBank& bank) {
    for (int s = 0; s < kSlots; ++s) CheckEffect(bank.slots[s], "a slot without its ending 0", s);
    CheckEffect(bank.editBuffer, "the edit buffer without its ending 0", 0);
    CheckEffect(bank.undoBuffer, "the undo buffer without its ending 0", 0);
    if (bank.effectCount < 0 || bank.effectCount > kSlots) Broken("effectCount out of range", bank.effectCount);
    if (bank.currentEffect < 0 || bank.currentEffect >= kSlots) Broken("currentEffect out of range", bank.currentEffect);
    for (int b = 0; b < kCommentBlocks; ++b) {
        if (bank.commentCount[b] > kCommentLines) Broken("a block with more than 5 lines", b);
        for (int i = 0; i < bank.commentCount[b] && bank.CommentBuffer; ++i) {
            const char* line = bank.CommentBuffer + (b * kCommentLines + i) * kCommentLineSize;
            if (strnlen(line, kCommentLineSize) >= kCommentLineSize) Broken("a comment line without its NUL", b);
        }
    }
    const uint16_t* slot = bank.slots[bank.currentEffect];
    for (int w = 0; w < kEffectWords; ++w) {
        if (slot[w] != bank.editBuffer[w]) Broken("the edit buffer differs from the current slot", w);
        if (slot[w] == 0) break;
    }
}

// A directory of this process's own, made at the first call and removed
// with what it holds when the process exits; the target works in it.
inline const std::string& ScratchDir() {
    static std::string dir;
    if (dir.empty()) {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = std::string(base) + "/jube-fuzz-XXXXXX";
        if (!mkdtemp(tmpl.data())) Broken("no scratch directory", 0);
        dir = tmpl;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
    }
    return dir;
}

inline void WriteWhole(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) Broken("cannot write the input file", 0);
}

}  // namespace fuzz
