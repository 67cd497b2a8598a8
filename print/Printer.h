// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide printer: the default CUPS destination, the program's own
// copy of its job settings, and one-page jobs drawn by Qt into a PDF that is
// handed to CUPS. Every exchange with the scheduler goes over the printer's
// own connection and lets the program handle its events meanwhile; the
// document goes up in pieces driven by the event loop, so that a window
// opened meanwhile does not hold the job back. libcups is loaded at the first
// call that needs it (CupsLibrary.h).
#pragma once

#include "print/EPrinter.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>
#include <string>

struct TCupsLibrary;
typedef struct _http_s http_t;

enum TPageOrientation { orPortrait = 0, orLandscape = 1 };

// The drawing surface of the page of the running job. Its origin is the
// top-left corner of the page's printable area; one unit is one printer dot
// (1/DpiX inch across, 1/DpiY inch down). What falls outside the printable
// area is cut off.
class TPrinterCanvas {
public:
  int DpiX() const { return FDpiX; }
  int DpiY() const { return FDpiY; }
  // Draws the whole image stretched into rect.
  void StretchDraw(const QRect& rect, const QImage& image);

private:
  friend class TPrinter;
  int FDpiX = 0;
  int FDpiY = 0;
  QPainter Painter;
};

class TPrinter {
public:
  // cupsLibrary: the file libcups is loaded from.
  explicit TPrinter(std::string cupsLibrary = "libcups.so.2");
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // How long an exchange may wait without any answer from the scheduler
  // before the print fails with the system's time-out error.
  void SetPatience(int milliseconds) { Patience = milliseconds; }

  // Selects CUPS's default destination at the first call of the run and stores
  // the orientation into the job settings for the next job. Throws EPrinter
  // when libcups cannot be loaded; the next call tries again.
  void SetPageOrientation(TPageOrientation orientation);
  // Opens a one-page job with an empty title on the selected printer.
  void StartJob();
  // Ends the page and hands the job to CUPS; the job no longer runs afterwards,
  // whether the hand-over succeeded or not. Returns once the scheduler has
  // answered and every window opened meanwhile has closed again.
  void FinishJob();
  // True while an exchange with the scheduler is under way and from StartJob
  // to the end of FinishJob: a print asked for meanwhile fails.
  bool Printing() const { return Exchanging || CurrentJob != nullptr; }
  // The page of the running job.
  TPrinterCanvas& Canvas();

private:
  struct Connection;
  struct Destination;
  struct Job;
  class TExchange;
  const TCupsLibrary& Cups();
  http_t* Http();
  void SelectDefaultPrinter();
  void HandOver(Job& job);
  bool Upload(Job& job);
  void Cancel(int jobId);
  [[noreturn]] void Fail(const EPrinter& error);
  // The scheduler stopped answering during the last exchange.
  bool Silent() const;
  // What the last exchange failed with: the time-out, or what CUPS said.
  EPrinter ExchangeError() const;
  static int StillWaiting(http_t* http, void* printer);

  std::string CupsFile;
  int Patience = 30000;
  // Before the connection, the destination and the job, which are freed through it.
  std::unique_ptr<const TCupsLibrary> FCups;
  std::unique_ptr<Connection> Link;
  std::unique_ptr<Destination> Selected;
  std::unique_ptr<Job> CurrentJob;
  bool Exchanging = false;
  bool Uploading = false;
  int SilentMs = 0;     // how long the exchange under way has waited without an answer
  bool GaveUp = false;  // the last exchange waited the whole patience
  int UploadError = 0;  // the system's error that stopped the document's upload
};

// The one printer object of the process, made at the first call.
TPrinter& SharedPrinter();
