#pragma once
// Generated starting points: an effect of a kind (a pickup, a laser, a
// jump...) made by a small rule over what the beeper does, rising and
// falling sweeps, steps between notes, random low values, from the kit's
// random numbers. Keys f·1-f·7 put one into the current effect.
#include <cstdint>

constexpr int kGeneratedKinds = 7;

// The kind's name ("pickup", "laser", "jump", "explosion", "powerup", "hit",
// "blip"), kind 0-6.
const char* GeneratedKindName(int kind);
// The kind of a name, -1 when it names none.
int GeneratedKindOf(const char* name);
// The kind that a key chooses: f·1-f·7 (codes 0x101-0x107, no modifier held)
// give 0-6; every other event -1.
int GeneratedKindOfKey(uint16_t event);

// Writes an effect of the kind into effect, its values (40-32000, at most
// 255 of them) then the ending 0, drawing on Random from RandomSeed as it
// stands: the same seed gives the same effect. Returns the value count.
int GenerateEffect(int kind, uint16_t* effect);

// The seed as a random stroke takes it: the low 16 bits of the calendar
// time. Within the second of the last seeding, the numbers go on from where
// they stand, so that a second press gives another effect.
void SeedFromCalendar();
// Forgets the last seeding (tests).
void ResetGenerateState();

// The key's change: the current effect becomes one of the kind, as every
// change is made (the state before into the undo buffer, the new effect in
// the edit buffer, copied back into the slot), and it is played, then shown.
void GenerateIntoCurrent(int kind);
