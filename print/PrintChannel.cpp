// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PrintChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A destination's options, the largest message, take a few kilobytes.
constexpr std::size_t LargestMessage = 1 << 18;

}  // namespace

// An index past the end reads as an empty text. The shared static string keeps the returned
// reference valid in that case.
const std::string& TPrintMessage::At(std::size_t index) const {
  static const std::string none;
  return index < Texts.size() ? Texts[index] : none;
}

// An absent or non-numeric text gives 0, which the caller cannot tell from a written 0.
int TPrintMessage::IntegerAt(std::size_t index) const { return std::atoi(At(index).c_str()); }

int SendPrintMessage(int channel, const TPrintMessage& message) {
  std::string packet;
  // Every text ends with a NUL, so empty ones keep their place: "a" and "" travel as three bytes.
  // A NUL inside a text would split it on arrival.
  for (const std::string& text : message.Texts) packet.append(text).push_back('\0');
  iovec data{packet.data(), packet.size()};
  msghdr header{};
  header.msg_iov = &data;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  // 0 is a valid descriptor; only a negative value means none. The kernel passes a duplicate, so
  // the sender's own descriptor stays open.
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
    // With MSG_NOSIGNAL a closed peer comes back as the error EPIPE instead of a SIGPIPE that
    // could end the process.
    sent = sendmsg(channel, &header, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent < 0 ? errno : 0;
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
  // Returns before the reset below, so the caller's message is untouched when nothing is waiting.
  if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return TReceived::Nothing;
  message = {};
  // The descriptor is taken out before the failure test: a truncated message may still have
  // delivered one, which would leak if not closed there.
  for (cmsghdr* part = CMSG_FIRSTHDR(&header); part; part = CMSG_NXTHDR(&header, part))
    if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_RIGHTS) std::memcpy(&message.Fd, CMSG_DATA(part), sizeof(int));
  if (received <= 0 || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
    if (message.Fd >= 0) close(message.Fd);
    message.Fd = -1;
    return TReceived::Closed;
  }
  packet.resize(static_cast<std::size_t>(received));
  // Cuts at each NUL, the reverse of the sender's packing; bytes after the last NUL are dropped.
  for (std::size_t start = 0; start < packet.size();) {
    const std::size_t end = packet.find('\0', start);
    if (end == std::string::npos) break;
    message.Texts.push_back(packet.substr(start, end - start));
    start = end + 1;
  }
  return TReceived::Message;
}
