// A CUPS scheduler of the test's own: its configuration, spool, state, logs
// and socket live in a temporary folder, its queues print to a capture
// backend that keeps what arrives, and this process (with the CUPS tools it
// runs) talks to it alone. One per process: libcups reads its settings once.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <filesystem>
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
  void SetDefault(const QString& name);
  void Reject(const QString& name);
  void Delete(const QString& name);
  // The user's own default, as lpoptions -d writes it, naming any printer.
  void SetUserDefault(const QString& name);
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

private:
  QString Run(const QString& program, const QStringList& arguments);
  void Stop();

  std::filesystem::path FFolder;
  pid_t Scheduler = -1;
  mutable int JobQueries = 0;
};
