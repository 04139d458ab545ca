// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "mappedmemory.h"

#include <sys/mman.h>

// Fresh anonymous pages read as zero and take no memory until written.
void *MappedMemory::allocate(std::size_t bytes)
{
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void MappedMemory::release(void *address, std::size_t bytes)
{
    munmap(address, bytes);
}
