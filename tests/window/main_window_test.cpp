// The main window, headless: its controls, window creation, the start and
// version buttons, the auto-close countdown and the error box. Each case
// runs in a private Windows prefix with its own settings folder.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/version.h"
#include "platform/env.h"
#include "platform/number_format.h"
#include "platform/win_path.h"
#include "support/ftp_server.h"
#include "support/sandbox.h"
#include "window/main_window.h"
#include "window/qt_text.h"
#include "window/window_main.h"

using quorlix::TForm1;
using quorlix::ToQString;

namespace {

// Program texts are Windows-1252 bytes; widgets hold Unicode. Expected widget
// texts are written as UTF-16 literals so that they hold the characters.
QString U(const char16_t* text) { return QString::fromUtf16(text); }

QString TextOf(QWidget* w) {
  if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return {};
}

// The log files of the default Windows directory (C:\WINDOWS\TEMP\Felgrave*.log).
QStringList LogFiles() {
  QStringList names;
  for (const auto& entry : std::filesystem::directory_iterator(quorlix::NativePath("C:\\WINDOWS\\TEMP")))
    if (entry.path().filename().string().rfind("Felgrave", 0) == 0)
      names << QString::fromStdString(entry.path().filename().string());
  names.sort();
  return names;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::optional<quorlix::test::Sandbox> sandbox_;
  std::unique_ptr<TForm1> form_;

  // A window for the command line "Quorlix" + args, its countdown timer
  // stopped unless the case drives it.
  TForm1& Form(QStringList args = {}, bool timerRunning = false) {
    std::vector<std::string> argv{"Quorlix"};
    for (const QString& a : args) argv.push_back(quorlix::FromQString(a));
    form_ = std::make_unique<TForm1>(sandbox_->ExeDir(), argv);
    if (!timerRunning) Timer()->stop();
    return *form_;
  }
  template <class T>
  T* Child(const char* name) {
    T* w = form_->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no control named %s", name);
    return w;
  }
  QTimer* Timer() { return Child<QTimer>("Timer1"); }
  QComboBox* List() { return Child<QComboBox>("CBExport"); }
  QPushButton* Start() { return Child<QPushButton>("Button1"); }
  // The memo as the operator sees it once the window has been served.
  QStringList Memo() {
    QCoreApplication::processEvents();
    const QString text = Child<QPlainTextEdit>("Memo")->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
  }
  QList<QMessageBox*> Boxes() { return form_->findChildren<QMessageBox*>("MessageBox"); }
  bool ChooserShown() { return !List()->isHidden() && !Start()->isHidden(); }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() {
    sandbox_.emplace();
    sandbox_->WriteSettings("[Options]\r\n");
  }

  void cleanup() {
    form_.reset();
    sandbox_.reset();
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");  // the field's caption in its box
    QTest::newRow("BoxMemo") << "BoxMemo" << "QGroupBox" << U(u"Etat : ") << "";
    QTest::newRow("Memo") << "Memo" << "QPlainTextEdit" << "" << "";
    QTest::newRow("CBExport") << "CBExport" << "QComboBox" << "" << "";
    QTest::newRow("Button1") << "Button1" << "QPushButton" << U(u"Démarrer") << "";
    QTest::newRow("Button2") << "Button2" << "QPushButton" << U(u"Version") << "";
    QTest::newRow("BoxServer") << "BoxServer" << "QGroupBox" << U(u"Connexion Serveur xxx : ") << "";
    QTest::newRow("GroupBox1") << "GroupBox1" << "QGroupBox" << U(u"Connexion Serveur Sardane : ") << "";
    QTest::newRow("paramServeur") << "paramServeur" << "QLineEdit" << "ftp.brindle-occasions.fr" << "Serveur FTP :";
    QTest::newRow("paramUser") << "paramUser" << "QLineEdit" << "brindle" << "Utilisateur :";
    QTest::newRow("paramPassword") << "paramPassword" << "QLineEdit" << "brindle" << "Mot de passe : ";
    QTest::newRow("paramRepert") << "paramRepert" << "QLineEdit" << "" << U(u"Répertoire :");
    QTest::newRow("paramServeurSardane") << "paramServeurSardane" << "QLineEdit" << "ftp.brindle-occasions.fr"
                                         << "Serveur FTP :";
    QTest::newRow("paramUserSardane") << "paramUserSardane" << "QLineEdit" << "sardane" << "Utilisateur :";
    QTest::newRow("paramPasswordSardane") << "paramPasswordSardane" << "QLineEdit" << "sardane" << "Mot de passe : ";
    QTest::newRow("paramRepertSardane") << "paramRepertSardane" << "QLineEdit" << "www/sardane" << U(u"Répertoire :");
    QTest::newRow("Label1") << "Label1" << "QLabel" << "" << "";
    QTest::newRow("Label2") << "Label2" << "QLabel" << "" << "";
    QTest::newRow("LbDateFormat") << "LbDateFormat" << "QLabel" << "" << "";
    QTest::newRow("LbTimeFormat") << "LbTimeFormat" << "QLabel" << "" << "";
  }

  // Every control by its designer name, of its kind, with its initial text;
  // each connection field sits beside its caption.
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, label);
    Form();
    auto* w = Child<QWidget>(name.toLatin1().constData());
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
    QCOMPARE(TextOf(w), text);
    if (!label.isEmpty()) {
      auto* layout = qobject_cast<QFormLayout*>(w->parentWidget()->layout());
      QVERIFY(layout);
      auto* caption = qobject_cast<QLabel*>(layout->labelForField(w));
      QVERIFY(caption);
      QCOMPARE(caption->text(), label);
    }
  }

  void controlBehaviour() {
    Form();
    QVERIFY(Child<QPlainTextEdit>("Memo")->isReadOnly());
    for (const char* name : {"paramPassword", "paramPasswordSardane"}) {
      auto* edit = Child<QLineEdit>(name);
      QCOMPARE(edit->echoMode(), QLineEdit::Password);
      QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int('*'));
    }
    QCOMPARE(Child<QLineEdit>("paramServeur")->echoMode(), QLineEdit::Normal);
    // The countdown runs from creation.
    TForm1 fresh(sandbox_->ExeDir(), {"Quorlix"});
    auto* timer = fresh.findChild<QTimer*>("Timer1");
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 1000);
  }

  // The fourteen feeds in their order; the list is editable and shows them all.
  void feedList() {
    Form();
    const QStringList expected{"ParuVendu", "AutoScout24", "SitAutoPro", "TopAnnonces", "LeBonCoin",
                               "InfoPress", "AnnoncesJaunes", "AutoReflex", "LArgus", "AxeCibles",
                               "NeoWebCar", "Rad1", "VPN", "PVO"};
    QStringList items;
    for (int i = 0; i < List()->count(); ++i) items << List()->itemText(i);
    QCOMPARE(items, expected);
    QVERIFY(List()->isEditable());
    QCOMPARE(List()->maxVisibleItems(), 30);
    QCOMPARE(List()->currentText(), QString());
  }

  void formCreate_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("usage");
    QTest::addColumn<QString>("feedName");
    QTest::newRow("no argument") << QStringList{} << true << "";
    QTest::newRow("two arguments, the first a feed") << QStringList{"paruvendu", "pvo"} << true << "";
    QTest::newRow("one feed name, any case") << QStringList{"pAruVendu"} << false << "PARUVENDU";
    QTest::newRow("one unknown name") << QStringList{"paruvendux"} << false << "";
  }

  // The system formats shown first, then the run or the usage line.
  void formCreate() {
    QFETCH(QStringList, args);
    QFETCH(bool, usage);
    QFETCH(QString, feedName);
    TForm1& form = Form(args);
    form.FormCreate();
    QCOMPARE(Child<QLabel>("LbDateFormat")->text(), ToQString(quorlix::SystemShortDateFormat()));
    QCOMPARE(Child<QLabel>("LbTimeFormat")->text(), ToQString(quorlix::SystemShortTimeFormat()));
    QCOMPARE(quorlix::ProcessFormats().ShortDateFormat, std::string("dd/mm/yyyy"));
    if (usage) QCOMPARE(Memo(), QStringList{"Syntax : Quorlix \"option\""});
    else QVERIFY(!Memo().contains("Syntax : Quorlix \"option\""));
    QCOMPARE(ToQString(form.run().state.FeedName), feedName);
    QCOMPARE(ChooserShown(), feedName.isEmpty());
    if (usage) QCOMPARE(form.ExitStatus(), 2);
  }

  void startWithEmptyChoiceDoesNothing() {
    TForm1& form = Form();
    form.FormCreate();
    const QString caption = form.windowTitle();
    QTest::mouseClick(Start(), Qt::LeftButton);
    QCOMPARE(Memo(), QStringList{"Syntax : Quorlix \"option\""});
    QCOMPARE(form.windowTitle(), caption);
    QVERIFY(ChooserShown());
    QCOMPARE(form.run().state.FeedNameLower, std::string());
    QCOMPARE(LogFiles(), QStringList{});
  }

  void startChoice_data() {
    QTest::addColumn<QString>("typed");  // empty: the first item is picked from the list
    QTest::addColumn<QString>("workingName");
    QTest::addColumn<bool>("recognised");
    QTest::newRow("picked from the list") << "" << "PARUVENDU" << true;
    QTest::newRow("typed in lower case") << "pvo" << "PVO" << true;
    QTest::newRow("typed with an extra letter") << "ParuVenduX" << "PARUVENDUX" << false;
    QTest::newRow("typed with a blank") << " PVO" << " PVO" << false;
  }

  // A recognised choice hides the list and the button and runs the feed (its
  // log is reset first); an unrecognised one leaves them for another try and
  // touches no log.
  void startChoice() {
    QFETCH(QString, typed);
    QFETCH(QString, workingName);
    QFETCH(bool, recognised);
    TForm1& form = Form();
    form.FormCreate();
    if (typed.isEmpty()) List()->setCurrentIndex(0);
    else QTest::keyClicks(List(), typed);
    QTest::mouseClick(Start(), Qt::LeftButton);

    QCOMPARE(form.windowTitle(), U(u"Export des données pour ") + workingName);
    QCOMPARE(Child<QGroupBox>("BoxServer")->title(), "Connexion FTP pour " + workingName + " : ");
    QCOMPARE(ChooserShown(), !recognised);
    if (recognised) {
      QCOMPARE(ToQString(form.run().state.FeedName), workingName);
      QVERIFY(LogFiles().contains("Felgrave" + workingName + ".log"));
      QCOMPARE(Memo().value(1), QString("-> "));  // the log reset, after the usage line
    } else {
      QCOMPARE(form.run().state.FeedName, std::string());
      QCOMPARE(Memo(), QStringList{"Syntax : Quorlix \"option\""});
      QCOMPARE(LogFiles(), QStringList{});
      QVERIFY(!form.run().state.RunFinished);
    }
  }

  // A feed chosen on screen runs to its end in the window: the prologue fills
  // the connection fields from the settings, the memo shows the FTP status
  // texts and every log line down to the summary, the file is delivered.
  void feedRunsToItsEndInTheWindow() {
    quorlix::test::FtpServer images, portal;
    quorlix::test::Sandbox::WriteWin("c:\\projects\\morvane\\data\\Quorlix\\ExpDatasPARUVENDU.xml",
                                     quorlix::test::FeedFixture("paru_vendu/ExpDatas.xml"));
    sandbox_->WriteSettings("[Options]\r\nDebug=0\r\n[Sardane]\r\n" + images.SettingsLines() + "[PARUVENDU]\r\n" +
                            portal.SettingsLines());
    TForm1& form = Form();
    form.FormCreate();
    List()->setCurrentIndex(0);
    QCOMPARE(List()->currentText(), QString("ParuVendu"));
    QTest::mouseClick(Start(), Qt::LeftButton);

    QVERIFY(form.run().state.RunFinished);
    QCOMPARE(form.ExitStatus(), 0);
    QVERIFY(Boxes().isEmpty());
    QCOMPARE(Child<QLineEdit>("paramServeur")->text(), QString::fromStdString(portal.Address()));
    QCOMPARE(Child<QLineEdit>("paramServeurSardane")->text(), QString::fromStdString(images.Address()));
    const QStringList memo = Memo();
    QVERIFY(memo.count("Connected.") >= 2);  // the image server and the portal
    QVERIFY2(memo.last().contains(U(u" - Transfert FTP OK : Fichier VO actualisé sur site FTP : PARUVENDU - ")),
             qPrintable(memo.last()));
    QVERIFY(Child<QLabel>("Label2")->text().endsWith(" - on transfer"));
    bool delivered = false;
    for (const auto& entry : std::filesystem::directory_iterator(portal.Home()))
      delivered |= entry.path().filename().string().rfind("BrindleDatasVO-", 0) == 0;
    QVERIFY(delivered);
  }

  void countdown_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("closed");
    QTest::newRow("29 ticks") << 29 << false;
    QTest::newRow("30 ticks") << 30 << true;
  }

  // Ticks count only once the run has finished; the thirtieth counted tick
  // closes the window, the twenty-ninth does not.
  void countdown() {
    QFETCH(int, ticks);
    QFETCH(bool, closed);
    TForm1& form = Form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < 40; ++i) form.Timer1Timer();
    QCoreApplication::processEvents();
    QCOMPARE(form.run().state.CloseTicks, 0);
    QVERIFY(form.isVisible());

    form.run().state.RunFinished = true;
    for (int i = 0; i < ticks; ++i) form.Timer1Timer();
    QCoreApplication::processEvents();  // the window serves the posted request
    QCOMPARE(form.run().state.CloseTicks, ticks);
    QCOMPARE(form.isVisible(), !closed);
  }

  // Long work that serves the window's messages keeps the countdown going:
  // the real timer ticks from inside the work and closes the window.
  void countdownLiveDuringLongWork() {
    TForm1& form = Form({}, true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.run().state.RunFinished = true;
    form.run().state.CloseTicks = 28;
    QElapsedTimer clock;
    clock.start();
    while (form.isVisible() && clock.elapsed() < 10000) {
      form.AddMemoLine("-> record");
      form.ProcessMessages();
      QTest::qSleep(20);
    }
    QVERIFY(!form.isVisible());
    QCOMPARE(form.run().state.CloseTicks, 30);
    QVERIFY(clock.elapsed() >= 1000);
  }

  void uncaughtError_data() {
    QTest::addColumn<bool>("fromButton");
    QTest::newRow("run from the command line") << false;
    QTest::newRow("run from the start button") << true;
  }

  // An error that the run does not catch (here the feed's log file cannot be
  // created) shows its own message in a box; the window never closes.
  void uncaughtError() {
    QFETCH(bool, fromButton);
    ::setenv("Windir", "D:\\Absent", 1);
    TForm1& form = Form(fromButton ? QStringList{} : QStringList{"paruvendu"});
    form.show();
    form.FormCreate();
    if (fromButton) {
      QTest::keyClicks(List(), "ParuVendu");
      QTest::mouseClick(Start(), Qt::LeftButton);
    }
    ::unsetenv("Windir");

    const auto boxes = Boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->icon(), QMessageBox::Critical);
    QVERIFY2(boxes[0]->text().contains("D:\\Absent\\TEMP\\FelgravePARUVENDU.log"), qPrintable(boxes[0]->text()));
    QVERIFY(boxes[0]->isVisible());
    QVERIFY(!form.run().state.RunFinished);
    for (int i = 0; i < 40; ++i) form.Timer1Timer();
    QCoreApplication::processEvents();
    QVERIFY(form.isVisible());
    QCOMPARE(form.ExitStatus(), 1);
  }

  // "Version" replaces the memo with the version block.
  void versionButton() {
    TForm1& form = Form();
    form.FormCreate();
    QTest::mouseClick(Child<QPushButton>("Button2"), Qt::LeftButton);
    const QStringList memo = Memo();
    QCOMPARE(memo.size(), int(quorlix::VersionBlock().size()));
    QVERIFY(memo.contains("FileVersion : 1.15.7.30"));
    QVERIFY(memo.contains("ProductVersion : 1.0.0.0"));
    QVERIFY(!memo.contains("Syntax : Quorlix \"option\""));
  }

  // What the operator types is what the run reads; what the run writes is
  // what the operator sees, accented letters included.
  void liveConnectionFields() {
    TForm1& form = Form();
    auto* server = Child<QLineEdit>("paramServeur");
    server->clear();
    QTest::keyClicks(server, "127.0.0.1:2121");
    Child<QLineEdit>("paramRepert")->insert(U(u"dépôt"));  // keyClicks types ASCII only
    QCOMPARE(form.PortalFields().Server, std::string("127.0.0.1:2121"));
    QCOMPARE(form.PortalFields().Repert, std::string("d\xE9p\xF4t"));

    form.SetImageServerFields({"images.local", "\xE9quipe", "secret", "www/sardane"});
    QCOMPARE(Child<QLineEdit>("paramUserSardane")->text(), U(u"équipe"));
    QCOMPARE(form.ImageServerFields().User, std::string("\xE9quipe"));
    QCOMPARE(form.ImageServerFields().Password, std::string("secret"));
  }

  // The memo and the labels show the program's Windows-1252 texts as
  // characters; the labels give back exactly what the run set.
  void textsShownAsCharacters() {
    TForm1& form = Form();
    form.AddMemoLine("-> Fichier C:\\WINDOWS\\TEMP\\Quorlix\\x.zip cr\xE9\xE9 \x80");
    QCOMPARE(Memo(), QStringList{U(u"-> Fichier C:\\WINDOWS\\TEMP\\Quorlix\\x.zip créé €")});
    form.SetLabel1("Image 3 : c:\\images\\\xE9t\xE9.jpg");
    form.SetLabel1(form.Label1() + " - on connection");
    QCOMPARE(form.Label1(), std::string("Image 3 : c:\\images\\\xE9t\xE9.jpg - on connection"));
    QCOMPARE(Child<QLabel>("Label1")->text(), U(u"Image 3 : c:\\images\\été.jpg - on connection"));
    form.SetCaption("Export des donn\xE9""es pour PVO");
    QCOMPARE(form.windowTitle(), U(u"Export des données pour PVO"));
  }

  // Memo lines wait for the window to be served, and arrive in order, each
  // one line; clearing the memo drops the waiting ones too.
  void memoKeepsEveryLineInOrder() {
    TForm1& form = Form();
    QStringList expected;
    for (int i = 0; i < 2000; ++i) {
      form.AddMemoLine("-> Update " + std::to_string(i));
      expected << QString("-> Update %1").arg(i);
      if (i % 50 == 0) form.ProcessMessages();
    }
    QCOMPARE(Memo(), expected);
    form.AddMemoLine("waiting");
    form.ClearMemo();
    form.AddMemoLine("FileVersion : 1.15.7.30");
    QCOMPARE(Memo(), QStringList{"FileVersion : 1.15.7.30"});
  }

  // A notice during the run does not hold the run up; one that repeats while
  // its box is open opens no second box.
  void noticeDoesNotBlock() {
    TForm1& form = Form();
    for (int photo = 0; photo < 3; ++photo) form.ShowMessage("Impossible d'ex\xE9""cuter goMagick.bat");
    form.ShowMessage("Autre message");
    const auto boxes = Boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0]->text(), U(u"Impossible d'exécuter goMagick.bat"));
    QCOMPARE(boxes[0]->icon(), QMessageBox::Information);
    QVERIFY(!boxes[0]->isModal());
    QVERIFY(boxes[0]->isVisible());
    QCOMPARE(boxes[1]->text(), QString("Autre message"));
  }

  // The FTP clients' status texts reach the memo, and a transfer that blocks
  // keeps the window served: the countdown ticks from inside it.
  void ftpStatusAndLiveTransfer() {
    quorlix::test::FtpServer::Options options;
    options.retr = "stall";  // half the file, then silence
    quorlix::test::FtpServer server(options);
    quorlix::test::WriteFile(server.Home() / "slow.jpg", std::string(256 * 1024, 'x'));
    TForm1& form = Form({}, true);
    quorlix::Run& run = form.run();
    run.IdFTP1.SetTimeouts({std::chrono::milliseconds(5000), std::chrono::milliseconds(1500)});
    run.IdFTP1.Connect(server.Address(), server.User(), server.Password());
    QCOMPARE(Memo(), (QStringList{"Connecting to 127.0.0.1.", "Connected."}));

    run.state.RunFinished = true;
    QVERIFY_THROWS_EXCEPTION(quorlix::FtpError,
                             run.IdFTP1.Get("slow.jpg", sandbox_->Root() / "slow.jpg"));
    QVERIFY(run.state.CloseTicks >= 1);
  }

  // A scheduler that inherited a display nobody serves any more still gets
  // its run, in the console, instead of a program that aborts in Qt.
  void unreachableDisplayRunsInTheConsole() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":77");  // no X server there
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QUORLIX_UI");
    env.insert("QUORLIX_PREFIX", QString::fromStdString(sandbox_->Prefix().string()));
    QProcess quorlix;
    quorlix.setProcessEnvironment(env);
    quorlix.start(QStringLiteral(QUORLIX_BINARY_DIR "/Quorlix"), {"NoSuchFeed"});
    QVERIFY(quorlix.waitForFinished(30000));
    QCOMPARE(quorlix.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quorlix.exitCode(), 2);  // the console's status for an unknown feed
    const QString err = QString::fromUtf8(quorlix.readAllStandardError());
    QVERIFY2(err.contains("cannot open the display \":77\"; running in the console"), qPrintable(err));
    QVERIFY2(err.contains("unknown feed"), qPrintable(err));
  }

  void displayReachable_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("offscreen needs no display") << "offscreen" << "" << true;
    QTest::newRow("X11 display nobody serves") << "" << ":77" << false;
    QTest::newRow("xcb asked, no display") << "xcb" << "" << false;
  }

  void displayReachable() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(bool, reachable);
    const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", platform.toUtf8());
    if (display.isEmpty()) qunsetenv("DISPLAY");
    else qputenv("DISPLAY", display.toUtf8());
    const bool result = quorlix::DisplayReachable();
    qputenv("QT_QPA_PLATFORM", savedPlatform);
    if (savedDisplay.isNull()) qunsetenv("DISPLAY");
    else qputenv("DISPLAY", savedDisplay);
    QCOMPARE(result, reachable);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
