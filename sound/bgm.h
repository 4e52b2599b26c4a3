#pragma once
// The beeper effect player on the interval-timer interrupt.
#include <cstdint>

int bgm_init(int16_t bufferSize);
void bgm_term();
int bgm_effect_play(int16_t n);
int bgm_effect_stop();
int bgm_tick_tempo(int16_t tempo);
void PlayEffect(const uint16_t* effect);
// How many times PlayEffect has been called (it wraps): a caller tells by it
// whether an effect was started since it last looked.
uint32_t PlayEffectCount();
