// SPDX-License-Identifier: GPL-3.0-or-later
// A failure the support code finds on its own, such as a modal box nobody
// closes, marked on the running test through whichever framework runs it.
#pragma once

#include <QString>

void FailTest(const QString& why);

// Set by the test mains: GoogleTest's or QtTest's way to fail.
void SetTestFailure(void (*fail)(const QString& why));
