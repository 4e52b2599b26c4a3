// The window and its picture. The texture holds the screen at 640 x 400; the
// renderer scales it by a whole number with nearest-neighbour sampling.
#include "window.h"

#include <algorithm>

#include "display_connection.h"
#include "screen.h"

Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(int scale, std::string& error) {
    window_ = SDL_CreateWindow("jube", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenW * scale, kScreenH * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) { error = SDL_GetError(); return false; }
    SDL_SetWindowMinimumSize(window_, kScreenW, kScreenH);
    // No vsync: presenting must never hold up the editor's thread.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) { error = SDL_GetError(); return false; }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenW, kScreenH);
    if (!texture_) { error = SDL_GetError(); return false; }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

void Window::SetTitle(const std::string& utf8) { SDL_SetWindowTitle(window_, utf8.c_str()); }

SDL_Rect Window::PictureRect() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    int s = std::max(1, std::min(w / kScreenW, h / kScreenH));
    return {(w - kScreenW * s) / 2, (h - kScreenH * s) / 2, kScreenW * s, kScreenH * s};
}

void Window::Draw() {
    SDL_RenderClear(renderer_);
    if (hasPicture_) {
        SDL_Rect dst = PictureRect();
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

void Window::Present(const uint8_t* rgb) {
    SDL_UpdateTexture(texture_, nullptr, rgb, kScreenW * 3);
    hasPicture_ = true;
    Draw();
}

void Window::Refresh() { Draw(); }

namespace {
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}

SDL_Point Window::ToOutput(int wx, int wy) const {
    // Window coordinates and output pixels differ on high-density displays.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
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
