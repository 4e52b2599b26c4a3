#pragma once
// How the kit gives the processor to the host that runs the machine. The
// editor polls without waiting; the host decides what an idle poll costs.
#include <cstdint>

struct KitHost {
    virtual ~KitHost() = default;
    // A poll for input found nothing. The host delivers what has arrived
    // (keys, mouse). If nothing has, the poll costs no time when the display
    // has retraced since the previous poll returned (RetracedSincePoll);
    // otherwise time runs on to the next retrace (headless), or the host
    // sleeps until input comes or the next retrace (window).
    virtual void Idle() = 0;
    // Return after the next vertical retrace has been delivered.
    virtual void WaitRetrace() = 0;
};

void SetKitHost(KitHost* host);
KitHost* GetKitHost();

// Retrace timing of the 400-line mode, about 56.42 a second, in timer clock
// ticks of the machine's clock (2457600 Hz -> 43559, 1996800 Hz -> 35391).
uint32_t RetracePeriodTicks();
// The virtual clock's step: run the machine's timer up to the next retrace,
// then deliver the retrace (IRQ 2) and the mouse interrupt (vector 15h).
// Used when no host is set (unit tests) and by the headless host.
void RunToNextRetrace();
// Deliver the retrace interrupt and the mouse interrupt now, without moving
// the machine's time (the window host, whose audio thread owns the time).
void DeliverRetrace();
// Whether a retrace was delivered since the program's previous poll for
// input (KeyAvailable) returned.
bool RetracedSincePoll();
// The mouse interrupt now (after the host changed the mouse device).
void DeliverMouse();
// Puts the kit's key, mouse and retrace services back to their state at
// program start (tests run many programs in one process).
void ResetInputServices();
