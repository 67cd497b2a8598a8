// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide printer: the default CUPS destination, the program's own
// copy of its job settings, and one-page jobs drawn by Qt into a PDF that is
// handed to CUPS. The exchanges with the scheduler are the print process's
// (pravolin-print, PrintProcess.cpp), started at the first call that needs
// it: the printer sends it each request and handles the program's events
// until its answer comes, so the window answers however slowly the
// scheduler does, and a window opened meanwhile does not hold the job back.
#pragma once

#include "print/EPrinter.h"
#include "print/PrintChannel.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum TPageOrientation { orPortrait = 0, orLandscape = 1 };

// The user would not say who prints: the print ends, with nothing to tell.
class EPrintDeclined : public EPrinter {
public:
  using EPrinter::EPrinter;
  const char* ClassName() const noexcept override { return "EPrintDeclined"; }
};

// Who prints, as the user tells the scheduler that asks. Both texts are
// overwritten when it goes.
struct TLogin {
  std::string User;  // UTF-8
  std::string Password;
  TLogin() = default;
  TLogin(const TLogin&) = delete;
  TLogin& operator=(const TLogin&) = delete;
  ~TLogin();
};

// Asks the user who prints on `where` (the printer, or the print server
// before a printer is known), the login offered in login.User; `again` after
// a refused answer. True with login filled in, false when the user declines.
using TLoginQuestion = std::function<bool(const std::string& where, bool again, TLogin& login)>;

// How a job's hand-over ended.
enum class THandOver {
  Taken,       // the scheduler said it took the job
  Unanswered,  // the whole document left, and the scheduler did not answer within the patience
};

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
  // cupsLibrary: the file the print process loads libcups from.
  explicit TPrinter(std::string cupsLibrary = "libcups.so.2");
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // How long an exchange may go on with nothing coming back from the
  // scheduler and nothing going out to it before the print fails with the
  // system's time-out error.
  void SetPatience(int milliseconds) { Patience = milliseconds; }
  // Who asks the user for a login when the scheduler asks who prints; with
  // none, such a print is refused.
  void SetLoginQuestion(TLoginQuestion question) { LoginQuestion = std::move(question); }

  // Selects CUPS's default destination at the first call of the run and stores
  // the orientation into the job settings for the next job. Throws EPrinter
  // when libcups cannot be loaded or the print process cannot be started;
  // the next call tries again. Each step that talks to the scheduler throws
  // EPrintDeclined when the user would not say who prints.
  void SetPageOrientation(TPageOrientation orientation);
  // Opens a one-page job with an empty title on the selected printer.
  void StartJob();
  // Ends the page and hands the job to CUPS; the job no longer runs afterwards,
  // whether the hand-over succeeded or not. Returns once the scheduler has
  // taken the job (or refused it), or has gone silent for the patience with
  // the whole document sent, and every window opened meanwhile has closed
  // again. While the scheduler takes the document in, as it tells when
  // asked, it is not silent. A job that left whole is never cancelled.
  THandOver FinishJob();
  // True while an exchange with the scheduler is under way and from StartJob
  // to the end of FinishJob: a print asked for meanwhile fails.
  bool Printing() const { return Exchanging || CurrentJob != nullptr; }
  // The page of the running job.
  TPrinterCanvas& Canvas();

private:
  class TProcess;
  struct Destination {
    std::string Name;
    std::string Instance;  // "-" for none, else "=" and its name
    std::vector<std::pair<std::string, std::string>> Options;
    void SetOption(const std::string& name, const std::string& value);
  };
  struct Job;
  // Sends the print process a request (with the descriptor fd, if any) and
  // handles events until its answer, which is returned; a failure it reports
  // is thrown as EPrinter.
  TPrintMessage Ask(std::vector<std::string> request, int fd = -1);
  void SelectDefaultPrinter();
  void Cancel();

  std::string CupsFile;
  int Patience = 30000;
  TLoginQuestion LoginQuestion;
  std::unique_ptr<TProcess> Process;
  std::optional<Destination> Selected;
  std::unique_ptr<Job> CurrentJob;
  bool Exchanging = false;
};

// The one printer object of the process, made at the first call.
TPrinter& SharedPrinter();
