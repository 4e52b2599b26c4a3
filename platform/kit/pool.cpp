// The memory pool: an arena of 16-byte paragraphs of fixed size, handed out
// first-fit as segments. Allocation fails exactly when the arena has no room.
#include <cstring>
#include <vector>

#include "kit.h"
#include "pool_fault.h"

namespace {

// A segment number is 0x1000 plus the paragraph index, so paragraph 5 is segment 0x1005. No block
// can have segment 0, which leaves 0 to mean failure.
constexpr uint16_t kBaseSegment = 0x1000;

struct Block {
    uint32_t start;  // paragraph index in the arena
    uint32_t size;   // paragraphs
    bool used;
    uint32_t tempOrder;  // 0 = not a temporary block, else allocation order
};

struct Pool {
    std::vector<uint8_t> arena;
    std::vector<Block> blocks;  // in address order, covering the arena
    uint32_t tempCounter = 0;

    void reset(uint32_t bytes) {
        // A tail shorter than 16 bytes is dropped. The cap of 0xEFF0 paragraphs makes 0xFFEF the
        // highest segment.
        uint32_t paras = bytes / 16;
        // Segments stay below 0xFFF8, the value TempAlloc gives for no room.
        if (paras > 0xFFF0u - kBaseSegment) paras = 0xFFF0u - kBaseSegment;
        arena.assign(size_t(paras) * 16, 0);
        blocks.clear();
        if (paras) blocks.push_back({0, paras, false, 0});
        tempCounter = 0;
    }
    // Matches only the first paragraph of a block in use; a segment inside a block, or one already
    // freed, gives -1.
    int find(uint16_t seg) const {
        if (seg < kBaseSegment) return -1;
        uint32_t start = seg - kBaseSegment;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].start == start && blocks[i].used) return int(i);
        return -1;
    }
    uint16_t alloc(uint32_t paras, uint32_t temp) {
        if (paras == 0) paras = 1;
        for (size_t i = 0; i < blocks.size(); ++i) {
            Block& b = blocks[i];
            if (b.used || b.size < paras) continue;
            // Splits off the rest: taking 3 paragraphs from a free block at 0 of size 10 leaves a
            // free block at 3 of size 7. The insert may move the vector's storage, so b must not
            // be used after it and the block is looked up again.
            if (b.size > paras) blocks.insert(blocks.begin() + i + 1, {b.start + paras, b.size - paras, false, 0});
            Block& a = blocks[i];
            a.size = paras;
            a.used = true;
            a.tempOrder = temp;
            return uint16_t(kBaseSegment + a.start);
        }
        return 0;
    }
    void release(int i) {
        blocks[i].used = false;
        blocks[i].tempOrder = 0;
        // The following block is merged first, because erasing it leaves i valid; merging into the
        // preceding one erases i itself. Thus two free blocks never lie side by side.
        if (i + 1 < int(blocks.size()) && !blocks[i + 1].used) {
            blocks[i].size += blocks[i + 1].size;
            blocks.erase(blocks.begin() + i + 1);
        }
        if (i > 0 && !blocks[i - 1].used) {
            blocks[i - 1].size += blocks[i].size;
            blocks.erase(blocks.begin() + i);
        }
    }
};

// A fault armed by PoolFailAlloc, and the allocations counted for it.
int FailAllocAt = 0;
int AllocCount = 0;

bool AllocStrikes() {
    ++AllocCount;
    // Armed with 1, the next call strikes; with 3, two pass first. Reaching 0 disarms it, so a
    // fault strikes once.
    return FailAllocAt > 0 && --FailAllocAt == 0;
}

Pool& ThePool() {
    static Pool pool = [] { Pool p; p.reset(kDefaultPoolBytes); return p; }();
    return pool;
}

uint32_t Paragraphs(uint32_t bytes) { return (bytes + 15) / 16; }

}  // namespace

void PoolReset(uint32_t bytes) { ThePool().reset(bytes); }

uint16_t MemAlloc(uint16_t bytes) { return AllocStrikes() ? 0 : ThePool().alloc(Paragraphs(bytes), 0); }

uint16_t MemAllocLong(uint32_t bytes) {
    if (AllocStrikes()) return 0;
    uint32_t paras = Paragraphs(bytes);
    return paras > 0xFFFF ? 0 : ThePool().alloc(paras, 0);
}

void MemFree(uint16_t segment) {
    int i = ThePool().find(segment);
    if (i >= 0) ThePool().release(i);
}

uint16_t MemLargestFree() {
    uint32_t best = 0;
    for (const Block& b : ThePool().blocks)
        if (!b.used && b.size > best) best = b.size;
    return uint16_t(best > 0xFFFF ? 0xFFFF : best);
}

uint16_t TempAlloc(uint16_t bytes) {
    Pool& p = ThePool();
    if (AllocStrikes()) return 0xFFF8;
    // Orders start at 1, since 0 marks an ordinary block, and the counter advances only on
    // success.
    uint16_t seg = p.alloc(Paragraphs(bytes), p.tempCounter + 1);
    if (!seg) return 0xFFF8;
    ++p.tempCounter;
    return seg;
}

void TempRelease(uint16_t segment) {
    Pool& p = ThePool();
    int i = p.find(segment);
    if (i < 0 || !p.blocks[i].tempOrder) return;
    // With temporaries of order 1, 2 and 3, releasing 2 also frees 3 and keeps 1. Ordinary blocks
    // have order 0, below any from.
    uint32_t from = p.blocks[i].tempOrder;
    for (;;) {  // free this block and every temporary block taken after it
        int victim = -1;
        // The scan restarts after each release, because merging erases entries and shifts the
        // indices.
        for (size_t k = 0; k < p.blocks.size(); ++k)
            if (p.blocks[k].used && p.blocks[k].tempOrder >= from) { victim = int(k); break; }
        if (victim < 0) break;
        p.release(victim);
    }
}

void* SegmentPointer(uint16_t segment) {
    Pool& p = ThePool();
    if (segment < kBaseSegment) return nullptr;
    size_t off = size_t(segment - kBaseSegment) * 16;
    return off < p.arena.size() ? p.arena.data() + off : nullptr;
}

uint16_t SegmentOf(const void* ptr) {
    Pool& p = ThePool();
    const uint8_t* b = static_cast<const uint8_t*>(ptr);
    if (b < p.arena.data() || b >= p.arena.data() + p.arena.size()) return 0;
    // Rounds down to the paragraph: offset 0x25 gives segment 0x1002, which need not be the start
    // of a block.
    return uint16_t(kBaseSegment + (b - p.arena.data()) / 16);
}

void PoolFailAlloc(int n) { FailAllocAt = n; }
int PoolAllocCount() { return AllocCount; }
void PoolAllocCountClear() { AllocCount = 0; }
