// SPDX-License-Identifier: GPL-3.0-or-later
// A CUPS scheduler of the test's own: its configuration, spool, state, logs
// and socket live in a temporary folder, its queues print to a capture
// backend that keeps what arrives, and this process (with the CUPS tools it
// runs) talks to it alone. One per process: libcups reads its settings once.
//
// The scheduler can be made slow or silent for the code under test: stopped
// (Pause), reached through a proxy that slows large uploads down
// (ThrottleUploads) or that kills it before it answers one
// (KillBeforeUploadAnswer). The test's own requests (Jobs, the CUPS tools)
// always go straight to it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TPrivateCups {
public:
  // Starts the scheduler; without one (started = false) the process is still
  // cut off from the system's CUPS, for tests of an absent scheduler.
  explicit TPrivateCups(bool started = true);
  ~TPrivateCups();
  TPrivateCups(const TPrivateCups&) = delete;
  TPrivateCups& operator=(const TPrivateCups&) = delete;

  const std::filesystem::path& Folder() const { return FFolder; }
  QString Socket() const;

  // A queue printing to the capture folder; options are lpadmin's -o
  // settings, such as "printer-resolution-default=600dpi".
  void AddPrinter(const QString& name, const QStringList& options = {});
  // A queue with a driver (tests/support/PageSizes.ppd): Letter, A4 and A5
  // pages printable to their edges, A4 and 600 dpi by default, the PDF passed
  // to the capture backend as it is. Options such as "PageSize=A5" set the
  // driver's defaults.
  void AddPpdPrinter(const QString& name, const QStringList& options = {});
  void SetDefault(const QString& name);
  void Reject(const QString& name);
  // The queue takes jobs and keeps them without printing (cupsdisable).
  void Disable(const QString& name);
  void Delete(const QString& name);
  // The user's own default, as lpoptions -d writes it, naming any printer.
  void SetUserDefault(const QString& name);
  // One of the user's own options for a printer, as lpoptions -p name -o
  // option writes it: "media=A5".
  void SetUserOption(const QString& name, const QString& option);
  // What lpoptions -p shows for the printer: its defaults as other programs see them.
  QString Options(const QString& name);

  struct TJob {
    int Id;
    QString Printer;
    QString Title;
    int State;
  };
  std::vector<TJob> Jobs() const;

  // What the printer received for a job, once it has arrived.
  struct TArrival {
    QByteArray Pdf;
    QString Title;
    QString Options;
  };
  TArrival WaitForArrival(int jobId) const;
  int ArrivalCount() const;
  // The number of requests the scheduler has answered so far, the test's own
  // job queries left out.
  int RequestCount() const;

  // The language the scheduler answers this process in from now on, until
  // the end of the test: a locale name such as "fr_FR.UTF-8", which the
  // system need not have, as CUPS's own messages are enough.
  void AnswerIn(const char* locale);

  // Stops the scheduler (SIGSTOP): connections to it are still accepted, as
  // the system does that for it, and nothing is answered until Resume. After
  // atMost it resumes by itself, so that code that would wait for it forever
  // makes its test fail rather than hang; it resumes at the end of the test
  // too, whatever happened.
  void Pause(std::chrono::milliseconds atMost = std::chrono::seconds(4));
  void Resume();
  bool Paused() const { return FPaused; }

  // From now on this process's libcups (not the test's own requests nor the
  // CUPS tools) talks to the scheduler through a proxy that lets a request
  // body past 16 KB (a document, not a job's creation) through at
  // bytesPerSecond only.
  // With buffered, the proxy takes the whole body in at once and passes it
  // on at that rate all the same, as a tunnel does.
  void ThrottleUploads(int bytesPerSecond, bool buffered = false);
  // From now on this process's libcups talks to the scheduler through a proxy
  // that kills the scheduler when it starts answering a request body past
  // 16 KB (a document), and closes the connection instead of answering.
  void KillBeforeUploadAnswer();

private:
  QString Run(const QString& program, const QStringList& arguments);
  void StartProxy(const QStringList& arguments);
  void Stop();

  std::filesystem::path FFolder;
  pid_t Scheduler = -1;
  pid_t Proxy = -1;
  mutable int JobQueries = 0;

  std::string UserDefault;
  std::vector<std::string> UserOptions;
  std::optional<std::string> MessagesLocale;  // this process's, before AnswerIn
  std::optional<std::string> MessagesVariable;  // LC_MESSAGES, before AnswerIn

  std::atomic<bool> FPaused = false;
  std::thread Watchdog;
  std::mutex WatchdogLock;
  std::condition_variable Resumed;
};
