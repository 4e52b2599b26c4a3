#pragma once
// The beeper effect player on the interval-timer interrupt.
#include <cstdint>

int bgm_init(int16_t bufferSize);
void bgm_term();
int bgm_effect_play(int16_t n);
int bgm_effect_stop();
int bgm_tick_tempo(int16_t tempo);
void PlayEffect(const uint16_t* effect);
