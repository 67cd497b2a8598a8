// The process-wide printer: the default CUPS destination, the program's own
// copy of its job settings, and one-page jobs drawn by Qt into a PDF that is
// handed to CUPS while the program goes on handling its events. libcups is
// loaded at the first call that needs it (CupsLibrary.h).
#pragma once

#include "print/EPrinter.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>
#include <string>

struct TCupsLibrary;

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

  // Selects CUPS's default destination at the first call of the run and stores
  // the orientation into the job settings for the next job. Throws EPrinter
  // when libcups cannot be loaded; the next call tries again.
  void SetPageOrientation(TPageOrientation orientation);
  // Opens a one-page job with an empty title on the selected printer.
  void StartJob();
  // Ends the page and hands the job to CUPS; the job no longer runs afterwards,
  // whether the hand-over succeeded or not.
  void FinishJob();
  // True from StartJob to the end of FinishJob, the hand-over included.
  bool Printing() const { return CurrentJob != nullptr; }
  // The page of the running job.
  TPrinterCanvas& Canvas();

private:
  struct Destination;
  struct Job;
  const TCupsLibrary& Cups();
  void SelectDefaultPrinter();
  void HandOver(Job& job);

  std::string CupsFile;
  // Before the destination and the job, which are freed through it.
  std::unique_ptr<const TCupsLibrary> FCups;
  std::unique_ptr<Destination> Selected;
  std::unique_ptr<Job> CurrentJob;
};

// The one printer object of the process, made at the first call.
TPrinter& SharedPrinter();
