// jubetool header BANK [NAME]: the bank as a C header for programs that link
// their effects in. Each non-empty effect N is `static const unsigned short
// NAME_N[]`, its values ended by the 0; `NAME_effects[32]` points at effect
// N in entry N - 1 (0 for an empty one); NAME_COUNT is the bank's effect
// count. The effect's comment lines come before its array as a C comment.
#include <cctype>
#include <cstdio>
#include <string>

#include "bank/effect_bank.h"
#include "jubetool.h"
#include "platform/kit/sjis.h"

namespace {

bool IsIdentifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

// The bank's file name without folders and extension, as an identifier: each
// run of other characters becomes one '_'; "bank" when nothing is left.
std::string NameOf(const std::string& path) {
    std::string base = path.substr(path.find_last_of("/\\") + 1);
    base = base.substr(0, base.rfind('.'));
    std::string id;
    for (unsigned char c : base) {
        if (c < 0x80 && (std::isalnum(c) || c == '_')) id += char(c);
        else if (!id.empty() && id.back() != '_') id += '_';
    }
    while (!id.empty() && id.back() == '_') id.pop_back();
    if (id.empty()) return "bank";
    return std::isdigit(static_cast<unsigned char>(id[0])) ? "bank_" + id : id;
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Comment text that cannot end or open a C comment.
std::string CommentSafe(std::string s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if ((s[i] == '*' && s[i + 1] == '/') || (s[i] == '/' && s[i + 1] == '*')) s.insert(i + 1, " ");
    return s;
}

}  // namespace

int HeaderCommand(int argc, char** argv) {
    if (argc != 3 && argc != 4) return Usage();
    std::string prefix = argc == 4 ? argv[3] : NameOf(argv[2]);
    std::string name;
    if (!EditorName(argv[2], name)) return kUsageError;
    if (!IsIdentifier(prefix)) {
        Tell(name, "'" + prefix + "' is no C identifier for its header");
        return kUsageError;
    }
    if (int result = LoadToolBank(name)) return result;

    const std::string macro = Upper(prefix);
    std::string h;
    h += "/* " + CommentSafe(SjisToUtf8(name)) + " as a C header, made by jubetool: " +
         std::to_string(Bank.effectCount) + " effects.\n"
         "   Effect N is " + prefix + "_effects[N - 1]: its values in hertz, ended by 0\n"
         "   (a null pointer for an empty effect). */\n";
    h += "#ifndef " + macro + "_H\n#define " + macro + "_H\n\n";
    h += "#if defined(__GNUC__)\n#define " + macro + "_UNUSED __attribute__((unused))\n#else\n#define " + macro +
         "_UNUSED\n#endif\n\n";
    h += "#define " + macro + "_COUNT " + std::to_string(Bank.effectCount) + "\n";
    std::string table;
    for (int s = 0; s < kSlots; ++s) {
        const uint16_t* effect = Bank.slots[s];
        std::string id = prefix + "_" + std::to_string(s + 1);
        table += "    " + std::string(effect[0] ? id : "0") + ",\n";
        if (!effect[0]) continue;
        h += "\n";
        int lines = Bank.CommentBuffer ? Bank.commentCount[s + 1] : 0;
        if (lines > 0) {
            h += "/*";
            for (int i = 0; i < lines && i < kCommentLines; ++i)
                h += (i ? "\n * " : " ") + CommentSafe(SjisToUtf8(CommentLine(s + 1, i)));
            h += " */\n";
        }
        h += "static const unsigned short " + id + "[] " + macro + "_UNUSED = {";
        int w = 0;
        do {
            h += (w % 12 ? " " : "\n    ") + std::to_string(effect[w]) + (effect[w] ? "," : "");
        } while (effect[w++] != 0);
        h += "\n};\n";
    }
    h += "\nstatic const unsigned short *const " + prefix + "_effects[32] " + macro + "_UNUSED = {\n" + table + "};\n";
    h += "\n#endif\n";
    std::fwrite(h.data(), 1, h.size(), stdout);
    return 0;
}
