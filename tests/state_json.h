#pragma once
// What tests share for the JSON the hosts write (--state, jubetool dump): a
// reader of the whole text into a tree, and the few ways the tests look into
// a state: a number, an effect, the 32 slots, the text rows, the raw text of
// a field. A field that is not there never reads like one that is: a number
// reads -1, an effect {-1}.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace state_json {

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool truth = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const {
        static const Json none;
        auto f = fields.find(key);
        return f == fields.end() ? none : f->second;
    }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& s) : s_(s) {}
    bool Read(Json& out) {
        bool ok = Value(out);
        Blank();
        return ok && i_ == s_.size();
    }

private:
    void Blank() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    bool Value(Json& v) {
        Blank();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '"') {
            v.kind = Json::String;
            return Text(v.text);
        }
        if (c == '[') {
            v.kind = Json::Array;
            ++i_;
            Blank();
            if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
            for (;;) {
                v.items.emplace_back();
                if (!Value(v.items.back())) return false;
                Blank();
                if (i_ < s_.size() && s_[i_] == ',') { ++i_; continue; }
                return i_ < s_.size() && s_[i_++] == ']';
            }
        }
        if (c == '{') {
            v.kind = Json::Object;
            ++i_;
            Blank();
            if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
            for (;;) {
                Blank();
                std::string key;
                if (!Text(key)) return false;
                Blank();
                if (i_ >= s_.size() || s_[i_++] != ':') return false;
                if (!Value(v.fields[key])) return false;
                Blank();
                if (i_ < s_.size() && s_[i_] == ',') { ++i_; continue; }
                return i_ < s_.size() && s_[i_++] == '}';
            }
        }
        for (const char* word : {"true", "false", "null"}) {
            if (s_.compare(i_, std::strlen(word), word) != 0) continue;
            i_ += std::strlen(word);
            v.kind = word[0] == 'n' ? Json::Null : Json::Bool;
            v.truth = word[0] == 't';
            return true;
        }
        size_t start = i_;
        while (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '.' || (s_[i_] >= '0' && s_[i_] <= '9'))) ++i_;
        if (i_ == start) return false;
        v.kind = Json::Number;
        v.number = std::atof(s_.substr(start, i_ - start).c_str());
        return true;
    }
    bool Text(std::string& out) {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        for (++i_; i_ < s_.size(); ++i_) {
            char c = s_[i_];
            if (c == '"') return ++i_, true;
            if (c != '\\') { out += c; continue; }
            if (++i_ >= s_.size()) return false;
            char e = s_[i_];
            if (e == 'u') {
                if (i_ + 4 >= s_.size()) return false;
                unsigned code = unsigned(std::stoul(s_.substr(i_ + 1, 4), nullptr, 16));
                i_ += 4;
                if (code < 0x80) {
                    out += char(code);
                } else if (code < 0x800) {
                    out += char(0xC0 | (code >> 6));
                    out += char(0x80 | (code & 0x3F));
                } else {
                    out += char(0xE0 | (code >> 12));
                    out += char(0x80 | ((code >> 6) & 0x3F));
                    out += char(0x80 | (code & 0x3F));
                }
            } else {
                out += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
            }
        }
        return false;
    }

    const std::string& s_;
    size_t i_ = 0;
};

// The tree of a JSON text; Null when the text is no JSON.
inline Json Read(const std::string& text) {
    Json j;
    if (!JsonReader(text).Read(j)) return Json();
    return j;
}

// A number as an int; -1 when the value is no number.
inline int Number(const Json& v) { return v.kind == Json::Number ? int(v.number) : -1; }
inline int Number(const std::string& state, const std::string& key) { return Number(Read(state)[key]); }

// The numbers of an array (an effect); {-1} when the value is no array of numbers.
inline std::vector<int> Numbers(const Json& v) {
    if (v.kind != Json::Array) return {-1};
    std::vector<int> out;
    for (const Json& n : v.items) {
        if (n.kind != Json::Number) return {-1};
        out.push_back(int(n.number));
    }
    return out;
}
inline std::vector<int> Numbers(const std::string& state, const std::string& key) { return Numbers(Read(state)[key]); }

// The effects of the state's slots; none when it has no slots.
inline std::vector<std::vector<int>> Slots(const std::string& state) {
    const Json whole = Read(state);
    std::vector<std::vector<int>> slots;
    for (const Json& s : whole["slots"].items) slots.push_back(Numbers(s));
    return slots;
}

// The strings of an array (the text screen's rows), none when it is no array.
inline std::vector<std::string> Strings(const Json& v) {
    std::vector<std::string> out;
    for (const Json& s : v.items) out.push_back(s.text);
    return out;
}
inline std::vector<std::string> Strings(const std::string& state, const std::string& key) {
    return Strings(Read(state)[key]);
}

// The rows of a state's text screen, the blanks in front of each taken off.
inline std::vector<std::string> TextRows(const Json& state) {
    std::vector<std::string> rows;
    for (const auto& row : state["textScreen"].items) {
        std::string s = row.text;
        rows.push_back(s.erase(0, std::min(s.find_first_not_of(' '), s.size())));
    }
    return rows;
}

// The text of a top-level field's value as the host wrote it, "" when there
// is none.
inline std::string Raw(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) return "";
    at += key.size() + 4;
    int depth = 0;
    bool inString = false;
    for (size_t i = at; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth-- == 0) return json.substr(at, i - at);
        } else if (c == ',' && depth == 0) {
            return json.substr(at, i - at);
        }
    }
    return "";
}

// These fields of a state, one "key=raw text" line each: a part of the state
// to compare whole.
inline std::string Part(const std::string& state, std::initializer_list<const char*> keys) {
    std::string part;
    for (const char* k : keys) part += std::string(k) + "=" + Raw(state, k) + "\n";
    return part;
}
// Every field of a state but one, the same way.
inline std::string PartWithout(const std::string& state, const std::string& left) {
    const Json whole = Read(state);
    std::string part;
    for (const auto& [k, v] : whole.fields)
        if (k != left) part += k + "=" + Raw(state, k) + "\n";
    return part;
}

}  // namespace state_json
