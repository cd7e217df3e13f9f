/*
 * Implements the View that the run logic writes through: it builds the controls, hands button
 * clicks and timer ticks to the run, and copies what the run reports into widgets. Memo lines are
 * buffered in pendingMemo_ and appended in one batch, either by a queued flush or by
 * ProcessMessages, which the run calls between records and which serves events at most every 20
 * ms. Each run step goes through Guarded, which sets working_ so a second Démarrer press is
 * ignored, and turns an uncaught exception into failed_ and a non-modal box. Timer1 ticks every
 * second from construction; once the run reports it has finished, the thirtieth counted tick
 * closes the window, and ExitStatus combines the run state with failed_.
 */
#include "window/main_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "app/run_export.h"
#include "app/version.h"
#include "platform/number_format.h"
#include "window/qt_text.h"

namespace quorlix {
namespace {

// What the connection fields show before a feed fills them (deployment data;
// every feed overwrites them before use).
const ConnectionFields kPortalDefaults{"ftp.brindle-occasions.fr", "brindle", "brindle", ""};
const ConnectionFields kImageServerDefaults{"ftp.brindle-occasions.fr", "sardane", "sardane", "www/sardane"};

// Ticks of `Timer1` counted after a finished run before the window closes.
constexpr std::int32_t kCloseTicks = 30;

// The run asks for its messages to be served between records and photos,
// thousands of times a second; every serving repaints what changed. Serving
// at most every 20 ms looks just as live and keeps a long run from spending
// its time drawing.
constexpr qint64 kServeIntervalMs = 20;

// A one-line label whose long texts (paths) never widen the window.
QLabel* StatusLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // An Ignored horizontal policy lets the layout shrink the label below its text's width, so a
  // long path is cut off instead of widening the window.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Plain text, so a path or message holding "<" or "&" is shown as written and not parsed as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TForm1::TForm1(std::filesystem::path exeDir, std::vector<std::string> args, QWidget* parent)
    : QWidget(parent), run_(*this, std::move(exeDir), std::move(args)) {
  setObjectName("Form1");
  BuildControls();
  // The countdown runs from the moment the window exists.
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  // With kCloseTicks at 30, a finished run keeps the window on screen for about 30 seconds.
  Timer1_->setInterval(1000);
  connect(Timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1_->start();
}

TForm1::~TForm1() {
  // The run's clients may still report while they close their connections;
  // no tick and no message may reach the window from then on.
  gone_ = true;
  // The timer is a child of the window and is deleted only later by QObject, so it is stopped here
  // before the members it reaches are destroyed.
  Timer1_->stop();
}

void TForm1::BuildControls() {
  setWindowTitle(ToQString("Quorlix"));
  resize(960, 640);

  CBExport_ = new QComboBox(this);
  CBExport_->setObjectName("CBExport");
  CBExport_->setEditable(true);
  // Typed text is used as the choice but never added to the list.
  CBExport_->setInsertPolicy(QComboBox::NoInsert);
  CBExport_->setMaxVisibleItems(30);
  CBExport_->setMinimumContentsLength(16);
  for (const std::string& item : FeedListItems()) CBExport_->addItem(ToQString(item));
  // The box starts empty, so Button1Click does nothing until a feed is chosen or typed.
  CBExport_->setCurrentIndex(-1);

  Button1_ = new QPushButton(ToQString("Démarrer"), this);
  Button1_->setObjectName("Button1");
  connect(Button1_, &QPushButton::clicked, this, &TForm1::Button1Click);
  Button2_ = new QPushButton(ToQString("Version"), this);
  Button2_->setObjectName("Button2");
  connect(Button2_, &QPushButton::clicked, this, &TForm1::Button2Click);

  BoxMemo_ = new QGroupBox(ToQString("Etat : "), this);
  BoxMemo_->setObjectName("BoxMemo");
  Memo_ = new QPlainTextEdit(BoxMemo_);
  Memo_->setObjectName("Memo");
  Memo_->setReadOnly(true);
  Memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* memoLayout = new QVBoxLayout(BoxMemo_);
  memoLayout->addWidget(Memo_);

  BoxServer_ = new QGroupBox(ToQString("Connexion Serveur xxx : "), this);
  BoxServer_->setObjectName("BoxServer");
  portal_ = BuildFields(BoxServer_, "", kPortalDefaults);
  GroupBox1_ = new QGroupBox(ToQString("Connexion Serveur Sardane : "), this);
  GroupBox1_->setObjectName("GroupBox1");
  imageServer_ = BuildFields(GroupBox1_, "Sardane", kImageServerDefaults);

  LbDateFormat_ = StatusLabel(this, "LbDateFormat");
  LbTimeFormat_ = StatusLabel(this, "LbTimeFormat");
  auto* formats = new QGroupBox(ToQString("Formats du système : "), this);
  auto* formatsLayout = new QFormLayout(formats);
  formatsLayout->addRow(ToQString("Date :"), LbDateFormat_);
  formatsLayout->addRow(ToQString("Heure :"), LbTimeFormat_);

  Label1_ = StatusLabel(this, "Label1");
  Label2_ = StatusLabel(this, "Label2");

  auto* chooser = new QHBoxLayout;
  chooser->addWidget(CBExport_);
  chooser->addWidget(Button1_);
  chooser->addStretch(1);
  chooser->addWidget(Button2_);

  auto* side = new QVBoxLayout;
  side->addWidget(BoxServer_);
  side->addWidget(GroupBox1_);
  side->addWidget(formats);
  side->addStretch(1);

  auto* middle = new QHBoxLayout;
  middle->addWidget(BoxMemo_, 1);
  middle->addLayout(side);

  auto* root = new QVBoxLayout(this);
  root->addLayout(chooser);
  root->addLayout(middle, 1);
  root->addWidget(Label1_);
  root->addWidget(Label2_);
}

TForm1::FieldEdits TForm1::BuildFields(QGroupBox* box, const char* suffix, const ConnectionFields& initial) {
  auto edit = [&](const char* name, const std::string& text) {
    auto* e = new QLineEdit(ToQString(text), box);
    // The suffix tells the two groups apart: "paramServeur" for the portal and
    // "paramServeurSardane" for the image server.
    e->setObjectName(QString::fromLatin1(name) + QString::fromLatin1(suffix));
    e->setMinimumWidth(180);
    return e;
  };
  FieldEdits f{edit("paramServeur", initial.Server), edit("paramUser", initial.User),
               edit("paramPassword", initial.Password), edit("paramRepert", initial.Repert)};
  f.password->setEchoMode(QLineEdit::Password);
  f.password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  auto* layout = new QFormLayout(box);
  layout->addRow(ToQString("Serveur FTP :"), f.server);
  layout->addRow(ToQString("Utilisateur :"), f.user);
  layout->addRow(ToQString("Mot de passe : "), f.password);
  layout->addRow(ToQString("Répertoire :"), f.repert);
  return f;
}

void TForm1::FormCreate() {
  LbDateFormat_->setText(ToQString(SystemShortDateFormat()));
  LbTimeFormat_->setText(ToQString(SystemShortTimeFormat()));
  Guarded([this] { quorlix::FormCreate(run_); });
}

void TForm1::Button1Click() {
  // processEvents inside a running step can deliver another click; without this check, that click
  // would start a second run nested inside the first.
  if (working_) return;
  const std::string choice = FromQString(CBExport_->currentText());
  if (choice.empty()) return;
  // Capturing choice by reference is sound because Guarded calls the step before returning.
  Guarded([this, &choice] { RunExport(run_, choice); });
}

void TForm1::Button2Click() { quorlix::Button2Click(run_); }

void TForm1::Timer1Timer() {
  RunState& s = run_.state;
  // Ticks are counted only after the run has finished: finishing just before a tick closes the
  // window on the thirtieth tick that follows.
  if (s.RunFinished) ++s.CloseTicks;
  // Posted, not called: the tick may come from inside the run's own pumping.
  if (s.CloseTicks >= kCloseTicks) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  // Serving on each tick moves buffered memo lines into the memo even while the run is idle; the
  // 20 ms throttle still applies.
  ProcessMessages();
}

int TForm1::ExitStatus() const { return quorlix::ExitStatus(run_.state, failed_); }

void TForm1::Guarded(const std::function<void()>& step) {
  working_ = true;
  try {
    step();
  } catch (const std::exception& e) {
    failed_ = true;
    ShowBox(true, e.what());
  }
  working_ = false;
}

void TForm1::ShowBox(bool error, const std::string& text) {
  const QString message = ToQString(text);
  // A notice that repeats per photo opens one box, not one per photo.
  for (const QMessageBox* open : findChildren<QMessageBox*>("MessageBox"))
    if (open->isVisible() && open->text() == message) return;
  auto* box = new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information, ToQString("Quorlix"),
                              message, QMessageBox::Ok, this);
  box->setObjectName("MessageBox");
  box->setAttribute(Qt::WA_DeleteOnClose);
  // show() returns at once, unlike exec(), so the run goes on while the box is on screen.
  box->setModal(false);
  box->show();
}

void TForm1::AddMemoLine(const std::string& line) {
  pendingMemo_ << ToQString(line);
  // One queued flush serves any number of lines added before it runs.
  if (flushPosted_) return;
  // Shown when the event loop next runs, at the latest.
  flushPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is cleared before flushing, so a line added afterwards posts a fresh flush
        // instead of waiting.
        flushPosted_ = false;
        FlushMemo();
      },
      Qt::QueuedConnection);
}

void TForm1::FlushMemo() {
  if (pendingMemo_.isEmpty()) return;
  // appendPlainText adds one paragraph; joining on newlines makes each buffered line a line of its
  // own.
  Memo_->appendPlainText(pendingMemo_.join(QLatin1Char('\n')));
  pendingMemo_.clear();
}

void TForm1::ClearMemo() {
  // Pending lines are dropped too, or lines added before the clear would appear after it.
  pendingMemo_.clear();
  Memo_->clear();
}

void TForm1::SetLabel1(const std::string& text) {
  // The text is kept as given, so Label1() returns the program's Windows-1252 text without a round
  // trip through QString.
  label1_ = text;
  Label1_->setText(ToQString(text));
}

void TForm1::SetLabel2(const std::string& text) {
  label2_ = text;
  Label2_->setText(ToQString(text));
}

void TForm1::SetCaption(const std::string& text) { setWindowTitle(ToQString(text)); }

void TForm1::SetServerBoxCaption(const std::string& text) { BoxServer_->setTitle(ToQString(text)); }

void TForm1::SetChooserVisible(bool visible) {
  CBExport_->setVisible(visible);
  Button1_->setVisible(visible);
}

ConnectionFields TForm1::FieldEdits::Read() const {
  return {FromQString(server->text()), FromQString(user->text()), FromQString(password->text()),
          FromQString(repert->text())};
}

void TForm1::FieldEdits::Write(const ConnectionFields& f) const {
  server->setText(ToQString(f.Server));
  user->setText(ToQString(f.User));
  password->setText(ToQString(f.Password));
  repert->setText(ToQString(f.Repert));
}

ConnectionFields TForm1::PortalFields() const { return portal_.Read(); }
void TForm1::SetPortalFields(const ConnectionFields& f) { portal_.Write(f); }
ConnectionFields TForm1::ImageServerFields() const { return imageServer_.Read(); }
void TForm1::SetImageServerFields(const ConnectionFields& f) { imageServer_.Write(f); }

void TForm1::ProcessMessages() {
  // lastServed_ is invalid until the first call, so that call serves at once; calls at 0, 5, 12
  // and 21 ms serve only at 0 and 21.
  if (gone_ || (lastServed_.isValid() && lastServed_.elapsed() < kServeIntervalMs)) return;
  lastServed_.restart();
  FlushMemo();
  // This can deliver clicks and timer ticks during a run step, which is why Button1Click checks
  // working_ and Timer1Timer queues the close.
  QCoreApplication::processEvents();
}

void TForm1::ShowMessage(const std::string& text) { ShowBox(false, text); }

}  // namespace quorlix
