#pragma once
// How the kit gives the processor to the host that runs the machine. The
// editor polls without waiting; the host decides what an idle poll costs.
#include <cstdint>

struct KitHost {
    virtual ~KitHost() = default;
    // A poll for input found nothing. The host delivers what has arrived
    // (keys, mouse) and, if nothing has, lets time run on (headless: to the
    // next retrace; window: until input or the next retrace).
    virtual void Idle() = 0;
    // Return after the next vertical retrace has been delivered.
    virtual void WaitRetrace() = 0;
};

void SetKitHost(KitHost* host);
KitHost* GetKitHost();

// Ends-the-program requests from outside (SIGTERM, SIGHUP, a closed window);
// the editor's loops read it and leave through the normal shut-down.
extern volatile int QuitRequest;
