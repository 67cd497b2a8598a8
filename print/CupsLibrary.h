// SPDX-License-Identifier: GPL-3.0-or-later
// libcups, loaded by the print process (pravolin-print) at its first request
// rather than linked, so that a machine without it gets the message below.
// The program itself never loads it: with GnuTLS, Kerberos and Avahi behind
// it, it would cost every start-up several milliseconds and megabytes.
// <cups/cups.h> still gives the types, the constants and the signatures.
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>

// The functions of libcups the print process calls, each under its own name.
#define PRAVOLIN_CUPS_FUNCTIONS(X)                                                                 \
  X(cupsAddOption) X(cupsCancelDestJob) X(cupsCopyDestInfo) X(cupsCreateDestJob) X(cupsDoRequest)   \
  X(cupsEncryption) X(cupsFindDestDefault) X(cupsFreeDestInfo) X(cupsFreeDests) X(cupsFreeOptions)  \
  X(cupsGetDestMediaByName) X(cupsGetNamedDest) X(cupsGetOption) X(cupsGetResponse)                \
  X(cupsLastError) X(cupsLastErrorString) X(cupsSendRequest) X(cupsServer) X(cupsSetPasswordCB2)   \
  X(cupsSetUser) X(cupsUser) X(cupsWriteRequestData) X(httpAddrFamily) X(httpAddrFreeList)          \
  X(httpAddrGetList) X(httpAddrLength) X(httpClose) X(httpConnect2) X(httpError) X(httpGetAuthString) \
  X(httpGetFd) X(httpSeparateURI) X(httpSetAuthString) X(httpSetTimeout)                           \
  X(ippAddBoolean) X(ippAddInteger) X(ippAddString) X(ippDelete) X(ippFindAttribute)              \
  X(ippGetInteger) X(ippGetResolution) X(ippGetStatusCode) X(ippGetString) X(ippGetValueTag)       \
  X(ippLength) X(ippNewRequest) X(ippPort) X(pwgMediaForLegacy) X(pwgMediaForPPD) X(pwgMediaForPWG)

struct TCupsLibrary {
#define PRAVOLIN_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  PRAVOLIN_CUPS_FUNCTIONS(PRAVOLIN_CUPS_MEMBER)
#undef PRAVOLIN_CUPS_MEMBER
};

// Loads the library `file` (found as the dynamic loader finds libraries) with
// every function above. Throws EPrinter when the library or one of its
// functions is missing. A loaded library stays until the process ends.
std::unique_ptr<const TCupsLibrary> LoadCupsLibrary(const std::string& file);
