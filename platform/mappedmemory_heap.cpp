// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "mappedmemory.h"

#include <cstdlib>

// The C library's zeroed blocks; large ones are often fresh pages, but nothing promises it.
void *MappedMemory::allocate(std::size_t bytes)
{
    return std::calloc(bytes, 1);
}

void MappedMemory::release(void *address, std::size_t)
{
    std::free(address);
}
