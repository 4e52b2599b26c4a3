#pragma once
// Test hooks of the memory pool: make an allocation find no room, as a pool
// that other programs filled would.

// The n-th allocation from now (MemAlloc, MemAllocLong or TempAlloc; 1 the
// next) fails as if the arena were full; 0 disarms.
void PoolFailAlloc(int n);
// Allocations asked for since the last PoolAllocCountClear, failed ones too.
int PoolAllocCount();
void PoolAllocCountClear();
