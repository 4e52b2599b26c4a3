#include "apply_input.h"

#include "core/pointer.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"

namespace {

constexpr uint8_t kButtonBit[2] = {0x01, 0x02};

// STOP, and CTRL with C, raise the break interrupt as they are typed.
bool IsBreak(const ScriptCommand& c) {
    return c.scan == Scan::Stop || ((c.mods & Mod::Ctrl) && (c.ch == 'c' || c.ch == 'C'));
}

// A key of RequestClose, typed as a `key` line would type it.
void TypeKey(const char* name) {
    uint8_t scan, ch;
    if (KeyByName(name, scan, ch)) ApplyInput(KeyCommand(scan, ch, 0));
}

}  // namespace

void RequestClose(const std::function<void(const char* key)>& typeKey) {
    if (QuitQuestionUp()) typeKey("y");
    else if (CloseRequest) QuitRequest = 1;
    else CloseRequest = 1;
}

bool ApplyInput(const ScriptCommand& c) {
    Keyboard& kb = gMachine.keyboard;
    MouseDevice& mouse = gMachine.mouse;
    switch (c.op) {
    case ScriptOp::Move:
        mouse.set(c.x, c.y);
        DeliverMouse();
        return true;
    case ScriptOp::Down:
    case ScriptOp::Up:
        if (c.op == ScriptOp::Down) mouse.buttons |= kButtonBit[c.button & 1];
        else mouse.buttons &= uint8_t(~kButtonBit[c.button & 1]);
        DeliverMouse();
        return true;
    case ScriptOp::Key:
        // The key's own modifiers count as held while the program reads it
        // (the keyboard drops them at the next poll that finds no key).
        kb.push({c.scan, c.ch, c.mods});
        if (IsBreak(c)) gMachine.call_vector(0x23);
        return true;
    case ScriptOp::Hold:
        kb.shiftState |= c.mods;
        return true;
    case ScriptOp::Release:
        kb.shiftState &= uint8_t(~c.mods);
        return true;
    case ScriptOp::Close:
        RequestClose(TypeKey);
        return true;
    case ScriptOp::Wait:
    case ScriptOp::Shot:
        break;
    }
    return false;
}

void QueueInput(std::deque<ScriptCommand>& queue, const ScriptCommand& c) {
    if (c.op == ScriptOp::Move && !queue.empty() && queue.back().op == ScriptOp::Move) {
        queue.back() = c;
        return;
    }
    queue.push_back(c);
}
