// SPDX-License-Identifier: GPL-3.0-or-later
// The channel between the program and its print process (pravolin-print): a
// local packet socket, one message a packet. A message is a list of texts,
// the first naming what it is, and may carry one file descriptor along (the
// document to print, or the print process's connection to the scheduler).
#pragma once

#include <string>
#include <vector>

// The print process finds its end of the channel at this descriptor.
constexpr int PrintChannelFd = 3;

struct TPrintMessage {
  std::vector<std::string> Texts;
  int Fd = -1;  // a descriptor that came along, now the receiver's own, or -1

  const std::string& At(std::size_t index) const;
  int IntegerAt(std::size_t index) const;
  // Overwrites every text (a password among them) before it goes.
  void Wipe();
};

// Sends one message, wiping its packet afterwards. Returns 0, or the
// system's error number.
int SendPrintMessage(int channel, const TPrintMessage& message);

enum class TReceived { Message, Nothing, Closed };
// Receives one message: Nothing when none is waiting on a non-blocking
// channel, Closed when the other end has gone (or sent what cannot be read).
TReceived ReceivePrintMessage(int channel, TPrintMessage& message, bool wait);
