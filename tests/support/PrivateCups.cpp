// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PrivateCups.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// One limit serves each wait in these helpers: a socket that answers, a process that exits, a PDF
// that arrives, a log that catches up. When it runs out, the callers throw, except End, which
// kills the process.
constexpr auto Patience = std::chrono::seconds(30);

void Write(const fs::path& file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

QString Tool(const QString& name) {
  // The usual system folders come first because a normal user's PATH often leaves out sbin, where
  // cupsd lives; PATH is the fallback.
  QString found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
  if (found.isEmpty()) found = QStandardPaths::findExecutable(name);
  if (found.isEmpty()) throw std::runtime_error("missing tool " + name.toStdString());
  return found;
}

// True once something listens on the socket. Looking for the file would not do, since it appears
// at bind, before connections are taken.
bool Answers(const fs::path& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath.string();
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// Polls every 20 ms and tests the condition before the deadline, so one that already holds returns
// at once. The condition may have effects, such as reaping a child, and is not called again once
// it has held.
template <typename Ready>
bool WaitUntil(Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QThread::msleep(20);
  }
  return true;
}

// A file that is missing or unreadable gives an empty array, so a log that does not exist yet
// reads as one without lines.
QByteArray ReadAll(const fs::path& file) {
  QFile in(QString::fromStdString(file.string()));
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Starts a helper process whose output goes to log; it goes when the test
// goes, even when the test crashes, and even while it is stopped.
pid_t Spawn(const std::vector<std::string>& command, const fs::path& log) {
  // Everything that allocates is done before the fork: the test process may have other threads,
  // and a child forked while one of them holds the heap's lock could hang on its first allocation.
  std::vector<char*> arguments;
  for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const std::string output = log.string();
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start " + command.front());
  if (child == 0) {
    // The kernel sends SIGKILL when the parent goes, which works on a stopped process too. The
    // getppid test covers a parent that died before prctl took effect. Linux ties this signal to
    // the thread that forked, so a helper must not be started from a short-lived thread.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    // dup2 does not copy the close-on-exec flag: descriptors 1 and 2 stay open in the helper while
    // this one closes at execv.
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    execv(arguments[0], arguments.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers inherited
    // from the test. The parent is not told directly: it notices when the helper's socket never
    // answers.
    _exit(127);
  }
  return child;
}

// Ends a helper process: politely, then for good.
void End(pid_t& process) {
  // This guard matters beyond saving work: kill with 0 signals the whole process group, and with
  // -1 every process the user may signal. The -1 stored at the end makes a second call harmless.
  if (process <= 0) return;
  kill(process, SIGTERM);
  // A stopped process keeps SIGTERM pending until it is continued.
  kill(process, SIGCONT);
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child still runs; its pid, or -1 for an error, ends
  // the wait.
  if (!WaitUntil([&] { return waitpid(process, &status, WNOHANG) != 0; })) {
    kill(process, SIGKILL);
    waitpid(process, &status, 0);
  }
  process = -1;
}

}  // namespace

TPrivateCups::TPrivateCups(bool started) {
  // Never reset, so a second object throws even after the first is gone. The environment and
  // libcups's server setting belong to the whole process.
  static bool made = false;
  if (made) throw std::logic_error("one private scheduler per process: run the print tests through ctest");
  made = true;

  std::string pattern = (fs::temp_directory_path() / "pravolin-cups-XXXXXX").string();
  // mkdtemp replaces the X's in place, which is why the pattern is a writable string and becomes
  // the folder's path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  FFolder = pattern;
  for (const char* sub : {"etc", "client", "home", "spool", "cache", "state", "tmp", "log", "arrived", "bin/backend"})
    fs::create_directories(FFolder / sub);
  // The scheduler's helpers may run as its own unprivileged user: let them through.
  fs::permissions(FFolder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);

  // libcups and the CUPS tools read their server, their lpoptions files and
  // the user's default from these alone.
  setenv("CUPS_SERVER", Socket().toLocal8Bit().constData(), 1);
  setenv("CUPS_SERVERROOT", (FFolder / "client").c_str(), 1);
  setenv("HOME", (FFolder / "home").c_str(), 1);
  // Either variable would name a default printer ahead of the lpoptions file, so one left over
  // from the developer's shell would outrank SetUserDefault.
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  cupsSetServer(Socket().toLocal8Bit().constData());
  // The environment now points at a socket path that does not exist, so connecting gives ENOENT,
  // the error 2 that the unreachable scheduler's test expects.
  if (!started) return;

  const std::string f = FFolder.string();
  Write(FFolder / "etc/cups-files.conf",
        "ServerRoot " + f + "/etc\nServerBin " + f + "/bin\nRequestRoot " + f + "/spool\nCacheDir " + f +
            "/cache\nStateDir " + f + "/state\nTempDir " + f + "/tmp\nErrorLog " + f + "/log/error_log\nAccessLog " +
            f + "/log/access_log\nPageLog " + f + "/log/page_log\nPrintcap " + f +
            "/state/printcap\nSystemGroup root\nSandboxing Relaxed\n");
  // No authentication and no private job fields, so that the test sees every
  // job's real title.
  Write(FFolder / "etc/cupsd.conf", "Listen " + Socket().toStdString() +
                                        "\nLogLevel debug\nAccessLogLevel all\nBrowsing No\nWebInterface No\n"
                                        "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                        "</Location>\n<Policy default>\n  JobPrivateAccess all\n"
                                        "  JobPrivateValues none\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                        "</Policy>\n");
  // ServerBin has moved into the folder, so the scheduler looks for its own helper programs here.
  fs::create_directory_symlink("/usr/lib/cups/daemon", FFolder / "bin/daemon");
  // Owner-only, so that the scheduler runs it as the user it runs as itself.
  const fs::path backend = FFolder / "bin/backend/capture";
  // A copy rather than a link, because changing permissions through a link would change the file
  // it points to.
  fs::copy_file(PRAVOLIN_CAPTURE_BACKEND, backend);
  fs::permissions(backend, fs::perms::owner_all);

  // With -f cupsd stays in the foreground, so the pid kept here is the scheduler itself, the one
  // that Pause, Resume and End signal.
  Scheduler = Spawn({Tool("cupsd").toStdString(), "-f", "-c", (FFolder / "etc/cupsd.conf").string(), "-s",
                     (FFolder / "etc/cups-files.conf").string()},
                    FFolder / "log/cupsd.out");
  if (!WaitUntil([&] { return Answers(FFolder / "cups.sock"); })) {
    // A constructor that throws gets no destructor call, so the process has to be ended here.
    Stop();
    throw std::runtime_error("cupsd did not start: " + ReadAll(FFolder / "log/cupsd.out").toStdString());
  }
}

TPrivateCups::~TPrivateCups() {
  Stop();
  // Set only by AnswerIn. A variable that was unset before is removed again rather than left
  // empty.
  if (MessagesLocale) {
    std::setlocale(LC_MESSAGES, MessagesLocale->c_str());
    if (MessagesVariable)
      setenv("LC_MESSAGES", MessagesVariable->c_str(), 1);
    else
      unsetenv("LC_MESSAGES");
  }
  // There is no current test outside a GoogleTest run, and the folder is then removed.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (test && test->result()->Failed()) {
    std::fprintf(stderr, "The scheduler's folder is kept for a look: %s\n", FFolder.c_str());
    return;
  }
  // The overload with an error code does not throw for files it cannot remove, as a destructor
  // must not.
  std::error_code ignored;
  fs::remove_all(FFolder, ignored);
}

void TPrivateCups::Stop() {
  // Must come first: it joins the watchdog thread, which signals Scheduler. After End has stored
  // -1 there, that signal would go to every process in reach.
  Resume();
  End(Proxy);
  End(Scheduler);
}

QString TPrivateCups::Socket() const { return QString::fromStdString((FFolder / "cups.sock").string()); }

QString TPrivateCups::Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  // Merged so that the exception below carries what the tool wrote to its error output.
  process.setProcessChannelMode(QProcess::MergedChannels);
  // Straight to the scheduler, whatever this process goes through.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("CUPS_SERVER", Socket());
  process.setProcessEnvironment(environment);
  process.start(Tool(program), arguments);
  // A timeout, a crash and a non-zero exit code all throw, so a test never goes on with a
  // half-made setup.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error((program + " " + arguments.join(' ') + ": " + process.readAll()).toStdString());
  return QString::fromLocal8Bit(process.readAll());
}

void TPrivateCups::AddPrinter(const QString& name, const QStringList& options) {
  // The scheme of the device URI picks the program of that name in bin/backend, and the rest tells
  // it where to put jobs. The raw model means no filter changes the document on its way.
  QStringList arguments{"-p", name, "-E", "-v", "capture:" + QString::fromStdString((FFolder / "arrived").string()),
                        "-m", "raw"};
  for (const QString& option : options) arguments << "-o" << option;
  Run("lpadmin", arguments);
}

void TPrivateCups::AddPpdPrinter(const QString& name, const QStringList& options) {
  QStringList arguments{"-p", name, "-E", "-v", "capture:" + QString::fromStdString((FFolder / "arrived").string()),
                        "-P", PRAVOLIN_PAGE_SIZES_PPD};
  for (const QString& option : options) arguments << "-o" << option;
  Run("lpadmin", arguments);
}

// This is the scheduler's default; a user's default from lpoptions comes before it.
void TPrivateCups::SetDefault(const QString& name) { Run("lpadmin", {"-d", name}); }
void TPrivateCups::Reject(const QString& name) { Run("cupsreject", {name}); }
// A disabled queue still accepts jobs but holds them, whereas a rejecting one refuses them when
// they are created.
void TPrivateCups::Disable(const QString& name) { Run("cupsdisable", {name}); }
void TPrivateCups::Delete(const QString& name) { Run("lpadmin", {"-x", name}); }

void TPrivateCups::SetUserDefault(const QString& name) {
  UserDefault = name.toStdString();
  // The file is rewritten whole from UserDefault and UserOptions, here and in SetUserOption, so
  // calls in any order keep both.
  std::string lines = "Default " + UserDefault + "\n";
  for (const std::string& option : UserOptions) lines += option + "\n";
  fs::create_directories(FFolder / "home/.cups");
  Write(FFolder / "home/.cups/lpoptions", lines);
}

void TPrivateCups::SetUserOption(const QString& name, const QString& option) {
  UserOptions.push_back("Dest " + name.toStdString() + " " + option.toStdString());
  std::string lines = UserDefault.empty() ? "" : "Default " + UserDefault + "\n";
  for (const std::string& line : UserOptions) lines += line + "\n";
  fs::create_directories(FFolder / "home/.cups");
  Write(FFolder / "home/.cups/lpoptions", lines);
}

QString TPrivateCups::Options(const QString& name) { return Run("lpoptions", {"-p", name}); }

std::vector<TPrivateCups::TJob> TPrivateCups::Jobs() const {
  // A connection of its own, so that a query never goes through the code
  // under test's connection nor its proxy.
  http_t* http = httpConnect2(Socket().toLocal8Bit().constData(), ippPort(), nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
  if (!http) throw std::runtime_error("cannot reach the scheduler for its jobs");
  cups_job_t* jobs = nullptr;
  // No printer name and 0 for "my jobs" ask for every queue and user. Finished jobs are included,
  // since a small one may be done before the test looks.
  const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  httpClose(http);
  // RequestCount compares this with the access log, so each query must be counted.
  ++JobQueries;
  std::vector<TJob> found;
  for (int i = 0; i < count; ++i)
    found.push_back({jobs[i].id, QString::fromUtf8(jobs[i].dest), QString::fromUtf8(jobs[i].title), jobs[i].state});
  cupsFreeJobs(count, jobs);
  return found;
}

TPrivateCups::TArrival TPrivateCups::WaitForArrival(int jobId) const {
  const fs::path stem = FFolder / "arrived" / ("job-" + std::to_string(jobId));
  // Only the PDF is waited for; the title and options are read straight after it, and one not
  // there yet would read as empty. replace_extension changes its path in place, hence a fresh copy
  // of the stem each time: job-7 gives job-7.pdf, job-7.title and job-7.options.
  if (!WaitUntil([&] { return fs::exists(fs::path(stem).replace_extension(".pdf")); }))
    throw std::runtime_error("job " + std::to_string(jobId) + " never reached the printer");
  return {ReadAll(fs::path(stem).replace_extension(".pdf")),
          QString::fromUtf8(ReadAll(fs::path(stem).replace_extension(".title"))),
          QString::fromUtf8(ReadAll(fs::path(stem).replace_extension(".options")))};
}

// Counts what is there now without waiting, so a job still on its way is not included.
int TPrivateCups::ArrivalCount() const {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(FFolder / "arrived"))
    count += entry.path().extension() == ".pdf";
  return count;
}

int TPrivateCups::RequestCount() const {
  // The scheduler logs a request once it has answered it, so a request that
  // has just been answered may not be there yet. Requests are logged in
  // order: once the job queries of the test are all there, so is everything
  // before them.
  Jobs();
  const QByteArray jobQuery = "Get-Jobs";
  QList<QByteArray> lines;
  if (!WaitUntil([&] {
        lines = ReadAll(FFolder / "log/access_log").split('\n');
        // The match is exact: after three calls of Jobs, it waits for three Get-Jobs lines. A
        // Get-Jobs request from elsewhere would push the log past the count, and the wait would
        // run out.
        return std::count_if(lines.begin(), lines.end(), [&](const QByteArray& line) { return line.contains(jobQuery); }) ==
               JobQueries;
      }))
    throw std::runtime_error("the scheduler did not log its requests");
  // Splitting leaves an empty piece after the last newline, which must not count as a request.
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const QByteArray& line) {
    return !line.isEmpty() && !line.contains(jobQuery);
  }));
}

void TPrivateCups::AnswerIn(const char* locale) {
  // libcups names the language of its requests after the locale of messages,
  // and after the environment while that locale is "C".
  if (!MessagesLocale) {
    // Saved on the first call only, so that a second language does not replace the state the
    // destructor restores. With a null locale, setlocale only reports the current one.
    MessagesLocale = std::setlocale(LC_MESSAGES, nullptr);
    if (const char* variable = std::getenv("LC_MESSAGES")) MessagesVariable = variable;
  }
  std::setlocale(LC_MESSAGES, "C");
  setenv("LC_MESSAGES", locale, 1);
}

void TPrivateCups::Pause(std::chrono::milliseconds atMost) {
  // Ends an earlier pause and joins its watchdog; assigning to a thread that is still joinable
  // would end the program.
  Resume();
  if (Scheduler <= 0 || kill(Scheduler, SIGSTOP) != 0) throw std::runtime_error("cannot stop the scheduler");
  FPaused = true;
  // Resumes the scheduler after atMost at the latest, so that a test blocked on it gets control
  // back.
  Watchdog = std::thread([this, atMost] {
    std::unique_lock<std::mutex> lock(WatchdogLock);
    // False means that the time ran out with the pause still on; a spurious wake-up goes back to
    // waiting. The mutex is free during the wait, so Resume can take it.
    if (!Resumed.wait_for(lock, atMost, [this] { return !FPaused; })) {
      kill(Scheduler, SIGCONT);
      FPaused = false;
    }
  });
}

void TPrivateCups::Resume() {
  {
    // The lock ends with this block, before the join: the watchdog needs it to leave its wait, so
    // joining while holding it would deadlock.
    std::lock_guard<std::mutex> lock(WatchdogLock);
    if (FPaused) kill(Scheduler, SIGCONT);
    FPaused = false;
  }
  Resumed.notify_all();
  // A watchdog that ran out by itself has finished but is still joinable, and is joined here too.
  if (Watchdog.joinable()) Watchdog.join();
}

void TPrivateCups::StartProxy(const QStringList& arguments) {
  // Only one pid is kept, so a second proxy would leave the first with nobody to end it.
  if (Proxy > 0) throw std::logic_error("one proxy per scheduler");
  const fs::path socket = FFolder / "proxy.sock";
  std::vector<std::string> command{PRAVOLIN_PYTHON, PRAVOLIN_SLOW_PROXY, socket.string(), Socket().toStdString()};
  for (const QString& argument : arguments) command.push_back(argument.toStdString());
  Proxy = Spawn(command, FFolder / "log/proxy.out");
  if (!WaitUntil([&] { return Answers(socket); }))
    throw std::runtime_error("the proxy did not start: " + ReadAll(FFolder / "log/proxy.out").toStdString());
  // libcups takes its server from cupsSetServer in the thread that called it,
  // and from the environment in any other.
  setenv("CUPS_SERVER", socket.c_str(), 1);
  cupsSetServer(socket.c_str());
}

void TPrivateCups::ThrottleUploads(int bytesPerSecond, bool buffered) {
  // ThrottleUploads(20000, true) passes --rate 20000 --buffer.
  QStringList arguments{"--rate", QString::number(bytesPerSecond)};
  if (buffered) arguments << "--buffer";
  StartProxy(arguments);
}

void TPrivateCups::KillBeforeUploadAnswer() {
  // The proxy gets the scheduler's pid. If cupsd dies, it remains this process's child until End
  // reaps it, so the number is not reused meanwhile.
  StartProxy({"--kill-before-answer", QString::number(Scheduler)});
}
