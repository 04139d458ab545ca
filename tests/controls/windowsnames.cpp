// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Compiled only: the drawing layer's headers must sit beside the window system's, which declare
// a device context handle, drawing status values and flat object types in the global namespace.

struct HDC__;
using HDC = HDC__ *;
enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, WrongState = 8 };
using GpStatus = Status;
enum SmoothingMode { SmoothingModeAntiAlias = 4 };
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
struct GpGraphics;
struct GpPen;
struct GpPath;
struct GpRect;

#include <colorref.h>
#include <drawingcommand.h>
#include <formdescription.h>
#include <gdiplus2.h>
#include <gdiplusflat.h>
#include <outlinedstring.h>
#include <picturebox.h>
#include <sgraphicsbutton.h>
#include <shapes.h>
