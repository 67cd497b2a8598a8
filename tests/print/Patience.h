// SPDX-License-Identifier: GPL-3.0-or-later
// How long the print tests let the printer wait for a scheduler that does not
// answer, and the one wait of libcups's own that they must allow for.
#pragma once

// What the tests give a scheduler that does not answer, in milliseconds.
constexpr int ShortPatience = 1500;

// At the start of each request libcups waits up to a second for the
// scheduler's "100 Continue" without calling the printer back, so a stopped
// scheduler holds the program that long once per request.
constexpr int LibcupsContinueWaitMs = 1000;
