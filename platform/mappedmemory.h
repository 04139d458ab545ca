// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

// A block of zeroed memory that costs nothing until written, for pictures mostly left alone.
// Where the system cannot promise that, the block is zeroed by hand and costs its size.
class MappedMemory
{
public:
    // Null if there is no memory to be had.
    static void *allocate(std::size_t bytes);
    // Gives back a block from allocate(), with the same size.
    static void release(void *address, std::size_t bytes);
};
