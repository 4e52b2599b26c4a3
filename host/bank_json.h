#pragma once
// The effect bank as JSON, its text converted from Shift-JIS to UTF-8.
#include <string>

#include "bank/effect_bank.h"

// {"effectCount": N, "slots": [32 arrays], "comments": [33 arrays]}: each
// slot the values before its ending 0, each block the lines it holds.
std::string BankDumpJson(const EffectBank& bank);
// The same with currentEffect and bankFileName after effectCount, and
// editBuffer and undoBuffer (the values before their ending 0) at the end.
std::string BankStateJson(const EffectBank& bank);
// Appends a UTF-8 text as a JSON string, quotes, backslashes and control
// characters escaped.
void AppendJsonString(std::string& out, const std::string& utf8);
