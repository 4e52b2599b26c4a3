#pragma once
// What closing the window types. A close types ESC, which asks the editor
// whether to quit; a close while the question is up types `y`, and so does a
// close that comes while the ESC of the one before is still on its way (not
// yet read, or read a few retraces ago: the question takes that long to come
// up). When no question comes (the ESC went to a screen that does not ask),
// the next close types ESC again.
class CloseQuestion {
public:
    // Retraces after every input has been read within which the question comes up.
    static constexpr int kComingFrames = 10;

    // A close of the window; `asking`: the question is up. True: it answers
    // yes (`y`); false: it asks (ESC).
    bool Close(bool asking) {
        if (asking || coming_) return true;
        coming_ = true;
        framesLeft_ = kComingFrames;
        return false;
    }
    // Every retrace: whether the question is up, and whether input that the
    // host has given still waits to be read.
    void Retrace(bool asking, bool inputWaiting) {
        if (!coming_) return;
        if (asking) coming_ = false;  // from now on the question itself tells
        else if (inputWaiting) framesLeft_ = kComingFrames;
        else if (--framesLeft_ <= 0) coming_ = false;
    }

private:
    bool coming_ = false;  // an ESC was typed and its question has not come up yet
    int framesLeft_ = 0;
};
