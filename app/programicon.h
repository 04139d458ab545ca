// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QImage>

// The program's icon, a white clock face on the sky-blue ground, drawn at run time so the
// program needs no image files. The installed tidewell.svg shows the same picture.
QImage ProgramIconImage(int size);
QIcon ProgramIcon();
