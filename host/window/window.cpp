// The window and its picture, drawn by the processor into the window's
// surface: each changed span of a row scaled by a whole number, then the
// rectangles of those rows handed to the display.
#include "window.h"

#include <algorithm>
#include <cstring>

#include "display_connection.h"
#include "screen.h"

namespace {

constexpr int kBytes = 3;  // a pixel of the composed picture

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The largest whole scale at which the screen fits w x h pixels, at least 1.
int ScaleFitting(int w, int h) { return std::max(1, std::min(w / kScreenW, h / kScreenH)); }

}  // namespace

Window::~Window() {
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(int scale, std::string& error, std::string* note) {
    // On X the surface lies in memory shared with the server: SDL would
    // otherwise draw it through a GL texture, which on a machine without a
    // graphics card is the processor again, through a software GL and its
    // threads. Other video drivers (Wayland) have no such surface, and keep
    // SDL's texture.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect area{0, 0, 0, 0};
    const bool known = SDL_GetDisplayUsableBounds(0, &area) == 0 || SDL_GetDisplayBounds(0, &area) == 0;
    int fits = known ? ScaleFitting(area.w, area.h) : std::max(scale, 2);
    int s = scale ? std::min(scale, fits) : fits;
    window_ = SDL_CreateWindow("jube", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenW * s, kScreenH * s,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) { error = SDL_GetError(); return false; }
    SDL_SetWindowMinimumSize(window_, kScreenW, kScreenH);
    if (known) {
        // The frame the window manager puts round it, where it says so.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
        fits = ScaleFitting(area.w - left - right, area.h - top - bottom);
        if (s > fits) {
            s = fits;
            SDL_SetWindowSize(window_, kScreenW * s, kScreenH * s);
        }
        int w = kScreenW * s + left + right, h = kScreenH * s + top + bottom;
        SDL_SetWindowPosition(window_, area.x + std::max(0, (area.w - w) / 2) + left,
                              area.y + std::max(0, (area.h - h) / 2) + top);
    }
    if (scale > s && note)
        *note = "--scale " + std::to_string(scale) + " does not fit the screen's usable " + std::to_string(area.w) +
                " x " + std::to_string(area.h) + " pixels; the window opens at scale " + std::to_string(s);
    openScale_ = s;
    SDL_ShowWindow(window_);
    bool fresh;
    if (SDL_Surface* surface = Surface(fresh)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window_);
    } else {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void Window::SetTitle(const std::string& utf8) { SDL_SetWindowTitle(window_, utf8.c_str()); }

void Window::OutputSize(int& w, int& h) const {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(window_, &w, &h);
#else
    SDL_GetWindowSize(window_, &w, &h);
#endif
}

SDL_Rect Window::PictureRect() const {
    int w = 0, h = 0;
    OutputSize(w, h);
    int s = ScaleFitting(w, h);
    return {(w - kScreenW * s) / 2, (h - kScreenH * s) / 2, kScreenW * s, kScreenH * s};
}

SDL_Surface* Window::Surface(bool& fresh) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    fresh = s && (s != surface_ || s->w != surfaceW_ || s->h != surfaceH_);
    surface_ = s;
    if (s) {
        surfaceW_ = s->w;
        surfaceH_ = s->h;
    }
    return s;
}

// Row y of the picture from x0 to x1 (exclusive), scaled into the surface;
// what falls outside the surface is left out.
void Window::DrawSpan(SDL_Surface* s, const SDL_Rect& picture, int y, int x0, int x1) {
    const int scale = picture.w / kScreenW;
    const SDL_PixelFormat* f = s->format;
    const int bpp = f->BytesPerPixel;
    const int top = picture.y + y * scale;
    const int y0 = std::max(top, 0), y1 = std::min(top + scale, s->h);
    const int left = std::max(picture.x + x0 * scale, 0), right = std::min(picture.x + x1 * scale, s->w);
    if (y0 >= y1 || left >= right) return;
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    uint8_t* line = pixels + size_t(y0) * size_t(s->pitch);
    const uint8_t* src = rgb_ + (size_t(y) * kScreenW + size_t(x0)) * kBytes;
    if (bpp == 4 && !f->palette) {
        // The usual surface: 32-bit pixels, one store each.
        auto* out = reinterpret_cast<Uint32*>(line);
        for (int sx = x0; sx < x1; ++sx, src += kBytes) {
            const Uint32 px = Uint32(src[0] >> f->Rloss) << f->Rshift | Uint32(src[1] >> f->Gloss) << f->Gshift |
                              Uint32(src[2] >> f->Bloss) << f->Bshift | f->Amask;
            const int d0 = std::max(picture.x + sx * scale, left), d1 = std::min(picture.x + (sx + 1) * scale, right);
            for (int d = d0; d < d1; ++d) out[d] = px;
        }
    } else {
        for (int sx = x0; sx < x1; ++sx, src += kBytes) {
            const Uint32 px = SDL_MapRGB(f, src[0], src[1], src[2]);
            Uint8 b[4];
            std::memcpy(b, &px, 4);  // the pixel's bytes as the surface keeps them (little-endian)
            const int d0 = std::max(picture.x + sx * scale, left), d1 = std::min(picture.x + (sx + 1) * scale, right);
            for (int d = d0; d < d1; ++d) {
                if (bpp == 2) {
                    Uint16 v = Uint16(px);
                    std::memcpy(line + size_t(d) * 2, &v, 2);
                } else {
                    std::memcpy(line + size_t(d) * size_t(bpp), b, size_t(bpp));
                }
            }
        }
    }
    const size_t offset = size_t(left) * size_t(bpp), bytes = size_t(right - left) * size_t(bpp);
    for (int k = y0 + 1; k < y1; ++k)
        std::memcpy(pixels + size_t(k) * size_t(s->pitch) + offset, line + offset, bytes);
}

void Window::DrawAll(SDL_Surface* s) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    if (rgb_) {
        SDL_Rect picture = PictureRect();
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        for (int y = 0; y < kScreenH; ++y) DrawSpan(s, picture, y, 0, kScreenW);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        shown_.assign(rgb_, rgb_ + size_t(kScreenW) * kScreenH * kBytes);
    }
    SDL_UpdateWindowSurface(window_);
}

void Window::Present(const uint8_t* rgb, const uint8_t* rows) {
    rgb_ = rgb;
    bool fresh;
    SDL_Surface* s = Surface(fresh);
    if (!s) return;
    if (fresh || shown_.empty()) {
        DrawAll(s);
        return;
    }
    // Each run of changed rows is one rectangle, as wide as their changes.
    const SDL_Rect picture = PictureRect();
    const int scale = picture.w / kScreenW;
    const size_t rowBytes = size_t(kScreenW) * kBytes;
    rects_.clear();
    SDL_Rect run{0, 0, 0, 0};
    int runEnd = -1, runX0 = 0, runX1 = 0;
    auto flush = [&] {
        if (runEnd < 0) return;
        run = {picture.x + runX0 * scale, picture.y + run.y * scale, (runX1 - runX0) * scale, (runEnd - run.y) * scale};
        SDL_Rect visible;
        SDL_Rect all{0, 0, s->w, s->h};
        if (SDL_IntersectRect(&run, &all, &visible)) rects_.push_back(visible);
        runEnd = -1;
    };
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < kScreenH; ++y) {
        if (rows && !rows[y]) continue;
        const uint8_t* now = rgb + size_t(y) * rowBytes;
        uint8_t* was = shown_.data() + size_t(y) * rowBytes;
        if (std::memcmp(now, was, rowBytes) == 0) continue;
        int x0 = 0, x1 = kScreenW;
        while (std::memcmp(now + size_t(x0) * kBytes, was + size_t(x0) * kBytes, kBytes) == 0) ++x0;
        while (std::memcmp(now + size_t(x1 - 1) * kBytes, was + size_t(x1 - 1) * kBytes, kBytes) == 0) --x1;
        std::memcpy(was + size_t(x0) * kBytes, now + size_t(x0) * kBytes, size_t(x1 - x0) * kBytes);
        DrawSpan(s, picture, y, x0, x1);
        if (runEnd != y) {
            flush();
            run.y = y;
            runX0 = x0;
            runX1 = x1;
        }
        runX0 = std::min(runX0, x0);
        runX1 = std::max(runX1, x1);
        runEnd = y + 1;
    }
    flush();
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
}

void Window::Refresh() {
    bool fresh;
    SDL_Surface* s = Surface(fresh);
    if (!s) return;
    if (fresh) DrawAll(s);
    else SDL_UpdateWindowSurface(window_);
}

SDL_Point Window::ToOutput(int wx, int wy) const {
    // Window coordinates and output pixels differ on high-density displays.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    OutputSize(ow, oh);
    return {int(int64_t(wx) * ow / std::max(ww, 1)), int(int64_t(wy) * oh / std::max(wh, 1))};
}

void Window::ToScreen(int wx, int wy, int& x, int& y) const {
    SDL_Point p = ToOutput(wx, wy);
    SDL_Rect r = PictureRect();
    int s = r.w / kScreenW;
    x = std::clamp(FloorDiv(p.x - r.x, s), 0, kScreenW - 1);
    y = std::clamp(FloorDiv(p.y - r.y, s), 0, kScreenH - 1);
}

void Window::TrackCursor(int wx, int wy) {
    SDL_Point p = ToOutput(wx, wy);
    SDL_Rect r = PictureRect();
    int shown = SDL_PointInRect(&p, &r) ? 0 : 1;
    if (shown != cursorShown_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    cursorShown_ = shown;
}

bool Window::PointerInWindow(int& wx, int& wy) const {
    // Where the last motion event left it, from the window's corner: still
    // true after a change of size, which keeps the corner in place.
    if (SDL_GetMouseFocus() != window_) return false;
    SDL_GetMouseState(&wx, &wy);
    return true;
}

int Window::ConnectionFd() const { return DisplayConnectionFd(window_); }
