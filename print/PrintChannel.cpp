// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PrintChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A destination's options, the largest message, take a few kilobytes.
constexpr std::size_t LargestMessage = 1 << 18;

}  // namespace

// An index past the end gives one shared empty string, so a message with too few texts reads as
// empty texts. The reference holds only until Texts changes.
const std::string& TPrintMessage::At(std::size_t index) const {
  static const std::string none;
  return index < Texts.size() ? Texts[index] : none;
}

void TPrintMessage::Wipe() {
  // clear() alone would leave the characters in memory, and explicit_bzero is a write the compiler
  // may not drop.
  for (std::string& text : Texts) explicit_bzero(text.data(), text.size());
  Texts.clear();
}

// A missing or non-numeric text gives 0, the same as a written "0".
int TPrintMessage::IntegerAt(std::size_t index) const { return std::atoi(At(index).c_str()); }

int SendPrintMessage(int channel, const TPrintMessage& message) {
  std::string packet;
  // Each text ends in a NUL, so "ab" and "c" travel as five bytes. A text must hold no NUL itself,
  // and a message without texts makes an empty packet, which the receiver takes for Closed.
  for (const std::string& text : message.Texts) packet.append(text).push_back('\0');
  iovec data{packet.data(), packet.size()};
  msghdr header{};
  header.msg_iov = &data;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  // The kernel gives the receiver its own duplicate; the sender's descriptor stays open and
  // remains the sender's to close.
  if (message.Fd >= 0) {
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &message.Fd, sizeof(int));
  }
  ssize_t sent;
  do {
    // With MSG_NOSIGNAL a vanished peer gives EPIPE here instead of a SIGPIPE that could end the
    // process.
    sent = sendmsg(channel, &header, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  const int error = sent < 0 ? errno : 0;
  // A message may carry a password: no copy of it stays behind.
  explicit_bzero(packet.data(), packet.size());
  return error;
}

TReceived ReceivePrintMessage(int channel, TPrintMessage& message, bool wait) {
  std::string packet(LargestMessage, '\0');
  iovec data{packet.data(), packet.size()};
  msghdr header{};
  header.msg_iov = &data;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t received;
  do {
    received = recvmsg(channel, &header, MSG_CMSG_CLOEXEC | (wait ? 0 : MSG_DONTWAIT));
  } while (received < 0 && errno == EINTR);
  if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return TReceived::Nothing;
  // Reached only once something other than Nothing came back. The previous Fd is overwritten
  // without being closed, so the caller must have dealt with it.
  message = {};
  for (cmsghdr* part = CMSG_FIRSTHDR(&header); part; part = CMSG_NXTHDR(&header, part))
    if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_RIGHTS) std::memcpy(&message.Fd, CMSG_DATA(part), sizeof(int));
  // Zero bytes means the peer has closed. A cut packet is refused whole, and a descriptor that
  // came with it is closed so that it does not leak.
  if (received <= 0 || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
    if (message.Fd >= 0) close(message.Fd);
    message.Fd = -1;
    return TReceived::Closed;
  }
  const std::size_t size = static_cast<std::size_t>(received);
  // Room for every text at once: a text moved along as the list grew would
  // leave a copy of itself behind.
  message.Texts.reserve(static_cast<std::size_t>(std::count(packet.begin(), packet.begin() + received, '\0')));
  for (std::size_t start = 0; start < size;) {
    const std::size_t end = packet.find('\0', start);
    // The buffer is zero-filled past the packet, so an unterminated last text finds its NUL at or
    // beyond size: "a", NUL, "b" has size 3, the search from 2 stops at 3, and "b" is dropped.
    if (end == std::string::npos || end >= size) break;
    message.Texts.emplace_back(packet, start, end - start);
    start = end + 1;
  }
  explicit_bzero(packet.data(), size);
  return TReceived::Message;
}
