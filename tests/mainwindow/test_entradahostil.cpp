// Every screen the menus open, driven with hostile input against the
// in-process simulated instrument in virtual time: numbers out of every
// integer range and texts that are no numbers typed into every box, every
// button, check box, option button and menu item pressed, every box and
// dialog answered (message boxes, file dialogs with hostile files), and,
// before the screens that read the classic configuration image, configuration
// files made hostile loaded through File > Open. One case per menu item, so
// that they run side by side. Under the sanitizer build (./test --sanitize)
// any undefined behaviour a screen reaches fails its case.
//
// One case, the screen always opened through its menu item:
//  1. (screens that read the configuration image) For each hostile
//     configuration file: File > Open of it, the screen opened, its choice
//     lists and scroll bars moved, each of its buttons pressed once, every
//     screen closed; the instrument answering, and for some files silent too
//     (a screen then keeps what the file gave it).
//  2. The image emptied again (and, for the classic screens, read from the
//     instrument), the screen opened; then for each hostile text: the choice
//     lists and scroll bars moved, the text typed into every box (a long one
//     pasted), each followed by Return; for the texts of comBotoes() also
//     every button pressed once, in the screen's order or the reverse, with
//     the text brought into every box again before each press. The buttons
//     that close the screen are pressed last. Before the texts, a paste of
//     a clipboard that holds nothing into every multi-line box (each must be
//     the program's own CaixaTexto), which changes nothing; the same on each
//     screen a press opens.
// After each act the event loop and virtual time run until the screen is
// idle again (at most kLimiteMs); a sequence still waiting then is ended as a
// user ends it, by closing the screen. A screen closed by a press is opened
// again and the round goes on. A screen that a press opens is driven once the
// same way and closed. A step that never ends stops the case with its name.
#include "app/acessoteste.h"
#include "app/programstate.h"
#include "app/screen.h"
#include "core/valor.h"
#include "mainwindow/configfile.h"
#include "mainwindow/regrasmenu.h"
#include "mainwindow/telasmenu.h"
#include "modem/modemlink.h"
#include "platform/caixatexto.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/calibracao.h"
#include "sim/classiceditores.h"
#include "sim/classicfixtures.h"
#include "sim/classicindication.h"
#include "sim/classicsettings.h"
#include "sim/displayfixtures.h"
#include "sim/dnp3outstation.h"
#include "sim/eventos.h"
#include "sim/formasonda.h"
#include "sim/jeb.h"
#include "sim/kavsa.h"
#include "sim/kavsafab.h"
#include "sim/kavsaind.h"
#include "sim/lys144.h"
#include "sim/massa.h"
#include "sim/modem.h"
#include "sim/pux96g3.h"
#include "sim/roq300.h"
#include "sim/roq300medicoes.h"
#include "sim/roq300memoria.h"
#include "sim/roq300oscilografia.h"
#include "sim/roq300servico.h"
#include "sim/servico.h"
#include "sim/simport.h"
#include "sim/sov144.h"
#include "sim/sov144massa.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace entradahostil {

// ------------------------------------------------------------------ inputs

// What is typed: numbers past every integer type's range, at its edges, with
// no digits, cut short, and texts that are no number at all.
const QStringList& textosHostis()
{
    static const QStringList t = [] {
        QStringList l = {
            QString(19, QLatin1Char('9')),
            QString(20, QLatin1Char('9')),
            QString(25, QLatin1Char('9')),
            QStringLiteral("1e308"),
            QStringLiteral("-1e308"),
            QStringLiteral("2147483648"),
            QStringLiteral("4294967296"),
            QStringLiteral("9223372036854775808"),
            QStringLiteral("18446744073709551616"),
            QStringLiteral("65536"),
            QStringLiteral("-0"),
            QStringLiteral("1e"),
            QStringLiteral("."),
            QString(),   // a 300-digit number, below
            QStringLiteral("abc"),
            QString(),   // empty
            QStringLiteral("-9999999999999999999"),
            QStringLiteral("&HFFFFFFFFFF"),
            QStringLiteral("5000000000000000000"),   // fits 64 bits, overflows once multiplied
        };
        l[13] = QStringLiteral("1234567890").repeated(30);
        return l;
    }();
    return t;
}

// The texts with which, in every box, each button is pressed: one just past
// each integer width a conversion may aim at (16, 32 and 64 bits, signed and
// not), a huge one of each sign, one that fits 64 bits but not its product
// with anything, one that is no number and the empty box. The others are
// typed, so the boxes' own handlers see them, without presses of their own:
// a press round costs far more than typing, and these cover the ranges.
bool comBotoes(const QString& texto)
{
    static const QStringList t = {
        QString(19, QLatin1Char('9')), QStringLiteral("1e308"),      QStringLiteral("-1e308"),
        QStringLiteral("2147483648"),  QStringLiteral("4294967296"), QStringLiteral("65536"),
        QStringLiteral("5000000000000000000"), QStringLiteral("abc"), QString(),
    };
    return t.contains(texto);
}

// The configuration file's items line by line after the header: the image's
// fields (20 lines), the 127 signalling bytes, the impulse width.
const std::vector<int>& itensPorLinha()
{
    static const std::vector<int> n = [] {
        std::vector<int> v = {7, 5, 3, 3, 3, 3, 1, 20, 20, 20, 1, 3, 3, 3, 1, 1, 10, 10, 10, 10};
        v.insert(v.end(), 127, 1);
        v.push_back(1);
        return v;
    }();
    return n;
}
constexpr int kLinhasCampos = 20;   // the lines before the signalling bytes

// A configuration file in the program's own form whose field items come from
// campo(k) (k counts the field items from 0) and signalling bytes from
// sinal(i).
QByteArray arquivoCnf(const std::function<QString(int)>& campo, const std::function<QString(int)>& sinal)
{
    QByteArray out;
    int k = 0;
    int s = 0;
    const auto& linhas = itensPorLinha();
    for (std::size_t l = 0; l < linhas.size(); ++l) {
        QStringList itens;
        if (l == 0)
            itens << QStringLiteral("\"QUEP_cnf_Inst_Rev_02\"");
        const bool sinalizacao = l >= std::size_t(kLinhasCampos) && l + 1 < linhas.size();
        for (int i = 0; i < linhas[l]; ++i)
            itens << (sinalizacao ? sinal(s++) : campo(k++));
        out += itens.join(QLatin1Char(',')).toLatin1() + "\r\n";
    }
    return out;
}

// A small deterministic generator (the same files on every run).
struct Semente {
    quint32 x;
    quint32 proximo()
    {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    }
};

struct ArquivoHostil {
    const char* nome;
    QByteArray bytes;
    bool tambemSilencioso = false;   // loaded again with the instrument silent
};

// The hostile configuration files, in the order they are loaded.
const std::vector<ArquivoHostil>& arquivosHostis()
{
    static const std::vector<ArquivoHostil> arquivos = [] {
        std::vector<ArquivoHostil> a;
        const auto todos = [](const char* v) { return [v](int) { return QString::fromLatin1(v); }; };
        const auto byte = [](int b) { return [b](int) { return QString::number(b); }; };
        a.push_back({"todos-1e308", arquivoCnf(todos("1e308"), byte(255)), true});
        a.push_back({"todos-menos-1e19", arquivoCnf(todos("-9999999999999999999"), byte(0))});
        a.push_back({"todos-2e31", arquivoCnf(todos("2147483648"), byte(128))});
        a.push_back({"todos-abc", arquivoCnf(todos("abc"), [](int) { return QString(); })});
        const QStringList mistura = {
            QStringLiteral("1e308"),   QStringLiteral("-9999999999999999999"), QStringLiteral("2147483648"),
            QStringLiteral("abc"),     QStringLiteral("-1e308"),               QStringLiteral("4294967296"),
            QStringLiteral("65536"),   QStringLiteral("-0"),                   QStringLiteral("1e999"),
            QStringLiteral("\"1e308\""), QStringLiteral("-2147483649"),        QStringLiteral("0.5"),
            QString(),                 QStringLiteral("\"\""),                 QStringLiteral("-1"),
            QStringLiteral("255"),
        };
        for (quint32 semente : {1u, 2u, 3u}) {
            auto g = std::make_shared<Semente>(Semente{semente});
            a.push_back({semente == 1 ? "mistura-1" : semente == 2 ? "mistura-2" : "mistura-3",
                         arquivoCnf([g, mistura](int) { return mistura[int(g->proximo() % quint32(mistura.size()))]; },
                                    [g](int) { return QString::number(g->proximo() % 256); }),
                         semente == 1});
        }
        // The two files of the faults found in the field: the current unit
        // code, and the current and voltage decimals, out of every range.
        const auto issue = [](const char* valor, std::vector<int> itens, bool isc) {
            return arquivoCnf(
                [=](int k) {
                    if (std::find(itens.begin(), itens.end(), k) != itens.end())
                        return QString::fromLatin1(valor);
                    if (isc && k == 12)   // line 3, its first item
                        return QStringLiteral("1");
                    return QString();
                },
                [](int) { return QString(); });
        };
        a.push_back({"unidade-1e308", issue("1e308", {1}, true), true});
        a.push_back({"decimais-menos-1e19", issue("-9999999999999999999", {0, 5}, false), true});
        // A good file cut short, and bytes that are no text.
        QByteArray cortado = arquivoCnf(todos("1e308"), byte(7));
        cortado.truncate(cortado.size() * 3 / 5);
        a.push_back({"cortado", cortado});
        Semente g{99};
        QByteArray binario;
        for (int i = 0; i < 4096; ++i)
            binario.append(char(g.proximo() & 0xFF));
        a.push_back({"binario", binario});
        return a;
    }();
    return arquivos;
}

// ------------------------------------------------------------------ dialogs

// Answers every box and dialog: message boxes mostly with their first button,
// every third with another, and with the way out once a box keeps coming
// back; input boxes with the hostile texts (and now and then cancelled); open
// dialogs with the hostile files (or cancelled), save dialogs with a name in
// the start folder or in a folder that does not exist.
class DialogosHostis : public ScriptedDialogService {
public:
    QString pasta;
    QStringList arquivosAbrir;
    std::optional<QString> abrirForcado;   // the next open dialog chooses this
    int caixasNoPasso = 0;                 // boxes since the last press
    int caixas = 0;
    int entradas = 0;
    int arquivos = 0;
    int repetidas = 0;   // presses whose boxes kept coming back
    QString repetida;    // the last such box: its text and the act
    QString atoAtual;

    MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                     QWidget* parent) override
    {
        ++caixas;
        ++caixasNoPasso;
        MsgResult r = firstButton(buttons);
        if (caixasNoPasso > 40) {
            if (caixasNoPasso == 41) {
                ++repetidas;
                repetida = text.left(60) + QStringLiteral(" (") + atoAtual + QLatin1Char(')');
            }
            r = saida(buttons);
        } else if (caixas % 3 == 2) {
            r = outra(buttons);
        }
        answerMsg(r);
        return ScriptedDialogService::msgBox(text, buttons, icon, title, parent);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    QWidget* parent) override
    {
        const QStringList& t = textosHostis();
        const int k = entradas++ % int(t.size() + 1);
        answerInput(k == t.size() ? std::nullopt : std::optional<QString>(t[k]));
        return ScriptedDialogService::inputBox(prompt, title, defaultText, parent);
    }
    std::optional<FileChoice> openFile(const FileDialogSpec& pedido) override
    {
        if (abrirForcado) {
            answerFile(*abrirForcado);
            abrirForcado.reset();
        } else {
            const int k = arquivos++ % int(arquivosAbrir.size() + 2);
            if (k < arquivosAbrir.size())
                answerFile(arquivosAbrir[k]);
            else if (k == arquivosAbrir.size())
                answerFile(QDir(pasta).filePath(QStringLiteral("nao-existe.dat")));
            else
                answerFile(std::nullopt);
        }
        return ScriptedDialogService::openFile(pedido);
    }
    std::optional<FileChoice> saveFile(const FileDialogSpec& pedido) override
    {
        const int k = arquivos++;
        if (k % 5 == 4)
            answerFile(std::nullopt);
        else if (k % 5 == 3)
            answerFile(QDir(pasta).filePath(QStringLiteral("nao-existe/saida.txt")));
        else
            answerFile(QDir(pasta).filePath(QStringLiteral("saida-%1%2").arg(k).arg(extensao(pedido.filter))));
        return ScriptedDialogService::saveFile(pedido);
    }
    std::optional<PrinterChoice> printerDialog(int copies, QWidget* parent) override
    {
        answerPrinter(std::nullopt);
        return ScriptedDialogService::printerDialog(copies, parent);
    }

private:
    static MsgResult saida(MsgButtons b)
    {
        switch (b) {
        case MsgButtons::OK: return MsgResult::Ok;
        case MsgButtons::OKCancel: return MsgResult::Cancel;
        case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
        case MsgButtons::YesNoCancel: return MsgResult::Cancel;
        case MsgButtons::YesNo: return MsgResult::No;
        case MsgButtons::RetryCancel: return MsgResult::Cancel;
        }
        return MsgResult::Ok;
    }
    static MsgResult outra(MsgButtons b)
    {
        switch (b) {
        case MsgButtons::OK: return MsgResult::Ok;
        case MsgButtons::OKCancel: return MsgResult::Cancel;
        case MsgButtons::AbortRetryIgnore: return MsgResult::Ignore;
        case MsgButtons::YesNoCancel: return MsgResult::No;
        case MsgButtons::YesNo: return MsgResult::No;
        case MsgButtons::RetryCancel: return MsgResult::Cancel;
        }
        return MsgResult::Ok;
    }
    // The extension of the filter's first pattern ("*.txt" -> ".txt").
    static QString extensao(const QString& filtro)
    {
        const QStringList p = filtro.split(QLatin1Char('|'));
        const QString padrao = p.size() > 1 ? p[1].split(QLatin1Char(';')).value(0) : QString();
        return padrao.startsWith(QLatin1String("*.")) && padrao != QLatin1String("*.*") ? padrao.mid(1)
                                                                                        : QStringLiteral(".txt");
    }
};

// ------------------------------------------------------------------ watchdog

// Ends the program with what it was doing when one step takes longer than a
// screen could ever need: a wait that never ends shows as a failure that
// names the screen and the step instead of a test stopped by its time limit.
class Vigia {
public:
    explicit Vigia(int segundos) : limite_(segundos), fio_([this] { vigiar(); }) {}
    ~Vigia()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            fim_ = true;
        }
        cv_.notify_all();
        fio_.join();
    }
    void passo(const std::string& oQue)
    {
        std::lock_guard<std::mutex> l(m_);
        passo_ = oQue;
        ++contador_;
    }

private:
    void vigiar()
    {
        std::unique_lock<std::mutex> l(m_);
        long visto = -1;
        auto desde = std::chrono::steady_clock::now();
        while (!fim_) {
            cv_.wait_for(l, std::chrono::milliseconds(500));
            if (contador_ != visto) {
                visto = contador_;
                desde = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - desde > std::chrono::seconds(limite_)) {
                std::fprintf(stderr, "\nNo end after %d s at: %s\n", limite_, passo_.c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }
    int limite_;
    std::mutex m_;
    std::condition_variable cv_;
    bool fim_ = false;
    std::string passo_ = "start";
    long contador_ = 0;
    std::thread fio_;
};

// ------------------------------------------------------------------ the menu table

// What a screen needs around it: the instrument type chosen in the menu, a
// modem in front of the line (the modem menu's screens talk through the main
// window's modem link, connected first), a DNP3 outstation on the line (the
// tools), and the simulated instrument at address 1.
struct Contexto {
    Valor tipo = 400;
    bool modem = false;
    bool dnp3 = false;
    std::function<void(SimInstrument&)> preparar;
};

const QDateTime kInicio(QDate(2025, 3, 14), QTime(10, 20, 30));

// The instruments, by what their screens read.
void classico(SimInstrument& i)   // a KAV G3 with its tables, serial settings and clock
{
    ClassicFixtures::kavG3Editores(i);
    ClassicSettings::aplicaSerial(i);
    SimServico::relogio(i, kInicio);
}
void classicoIndicacao(SimInstrument& i)
{
    ClassicIndication::perfil(i);
    SimServico::relogio(i, kInicio);
}
void classicoEventos(SimInstrument& i) { SimEventos::preparar(i); }
void classicoMassa(SimInstrument& i) { SimMassa::perfil(i, QStringLiteral("massa-kavg3")); }
void classicoFaw(SimInstrument& i) { SimMassa::perfil(i, QStringLiteral("faw30")); }
void classicoServico(SimInstrument& i)
{
    SimServico::kavG3(i);
    SimServico::relogio(i, kInicio);
}
void pux96Loop(SimInstrument& i)
{
    ClassicFixtures::pux96(i);
    DisplayFixtures::loopPux96(i);
}
void pux96Calibracao(SimInstrument& i)
{
    SimCalibracao::pux96(i);
    SimCalibracao::instalar(i);
}
void pux144Calibracao(SimInstrument& i)
{
    SimCalibracao::pux144(i);
    SimCalibracao::instalar(i);
}
void roq300(SimInstrument& i)
{
    Roq300Sim::persona(i, 10);
    auto sv = Roq300Sim::servico(i, kInicio);
    sv->espelho = true;
    Roq300Sim::medicoes(i);
    Roq300Sim::oscilografia(i)->agora = [sv] { return sv->absolutoAgora(); };
}
void roq300Memorias(SimInstrument& i)
{
    Roq300Sim::persona(i, 10);
    Roq300Sim::servico(i, kInicio);
    Roq300Sim::memoriaMassa(i, kInicio);
    Roq300Sim::memoriaSagSwell(i);
}
void sov144(SimInstrument& i) { Sov144Sim::memoriaMassa(i, Sov144Sim::persona(i)); }
void kavSa(SimInstrument& i)
{
    KavSaSim::perfil(i, QStringLiteral("kavsa"));
    KavSaSim::memoriaMassa(i);
}
void pux96G3(SimInstrument& i) { Pux96G3Sim::perfil(i, QStringLiteral("pux96g3")); }

// The top-level menu of an item of the menu tree.
QString menuDe(const QString& item)
{
    QString topo;
    for (const ItemMenu& m : arvoreMenu()) {
        if (m.nivel == 0)
            topo = QLatin1String(m.nome);
        if (item == QLatin1String(m.nome))
            return topo;
    }
    return QString();
}

Contexto contexto(const QString& item)
{
    // By top-level menu; the classic menus (and Port, Options, the tools)
    // with the KAV G3.
    static const std::map<QString, Contexto> porMenu = {
        {QStringLiteral("mnuMdm_01"), {400, true, false, classico}},
        {QStringLiteral("mnuLYS"), {397, false, false, SimLys144::prepare}},
        {QStringLiteral("mnuIndLYS1"), {397, false, false, SimLys144::prepare}},
        {QStringLiteral("mnuClbLYS"), {397, false, false, SimLys144::prepare}},
        {QStringLiteral("mnuIndJEB"), {QStringLiteral("JEB"), false, false, SimJeb::persona}},
        {QStringLiteral("mnuPUX96G3"), {407, false, false, pux96G3}},
        {QStringLiteral("mnuROQ300"), {388, false, false, roq300}},
        {QStringLiteral("mnuSOV"), {402, false, false, sov144}},
        {QStringLiteral("mnuKAV_G4"), {403, false, false, kavSa}},
        {QStringLiteral("mnuMbT"), {400, false, true, classico}},
    };
    // Items whose screens need a model or contents of their own.
    static const std::map<QString, Contexto> porItem = {
        {QStringLiteral("mnuCnfSD1"), {386, false, false, ClassicFixtures::roq30}},
        {QStringLiteral("mnuCnfSD2"), {386, false, false, ClassicFixtures::roq30}},
        {QStringLiteral("mnuCnfSD3"), {386, false, false, ClassicFixtures::roq30}},
        {QStringLiteral("mnuCnfSD4"), {386, false, false, ClassicFixtures::roq30}},
        {QStringLiteral("mnuDsp3"), {391, false, false, DisplayFixtures::pux144}},
        {QStringLiteral("mnuLpDspPUX96"), {392, false, false, pux96Loop}},
        {QStringLiteral("mnuClUI"), {392, false, false, pux96Calibracao}},
        {QStringLiteral("mnuClUI02"), {391, false, false, pux144Calibracao}},
        {QStringLiteral("mnuInd2"), {400, false, false, classicoIndicacao}},
        {QStringLiteral("mnuDgF"), {400, false, false, classicoIndicacao}},
        {QStringLiteral("mnuIndDs"), {400, false, false, classicoIndicacao}},
        {QStringLiteral("mnuHst"), {400, false, false, classicoIndicacao}},
        {QStringLiteral("mnuRel"), {400, false, false, classicoIndicacao}},
        {QStringLiteral("mnuKAVRep"), {400, false, false, classicoIndicacao}},
        {QStringLiteral("mnuIndMdm"), {400, true, false, classicoIndicacao}},
        {QStringLiteral("mnuEv"), {400, false, false, classicoEventos}},
        {QStringLiteral("mnuRgEv"), {400, false, false, classicoEventos}},
        {QStringLiteral("mnuMdRgEv"), {400, true, false, classicoEventos}},
        {QStringLiteral("mnuMS"), {400, false, false, classicoMassa}},
        {QStringLiteral("mnuLerMs"), {400, false, false, classicoMassa}},
        {QStringLiteral("mnuLerMmss"), {400, true, false, classicoMassa}},
        {QStringLiteral("mnuFaw"), {400, false, false, classicoFaw}},
        {QStringLiteral("mnuLrAD"), {400, false, false, SimServico::conversorAD}},
        {QStringLiteral("mnuHrm"), {400, false, false, ClassicFixtures::formasDeOnda}},
        {QStringLiteral("mnuFft"), {400, false, false, ClassicFixtures::formasDeOnda}},
        {QStringLiteral("mnuKAVG3Tst"), {400, false, false, classicoServico}},
        {QStringLiteral("mnuTst_01"), {400, false, false, classicoServico}},
        {QStringLiteral("mnuLSagSwell"), {388, false, false, roq300Memorias}},
        {QStringLiteral("mnuLSagSwell_02"), {388, false, false, roq300Memorias}},
        {QStringLiteral("mnuLSagSwell_03"), {388, false, false, roq300Memorias}},
        {QStringLiteral("mnuLSagSwell_04"), {388, false, false, roq300Memorias}},
        {QStringLiteral("mnuSag"), {388, false, false, roq300Memorias}},
        {QStringLiteral("mnuROQ300LerMs"), {388, false, false, roq300Memorias}},
        {QStringLiteral("mnuROQ300CnfMemMs"), {388, false, false, roq300Memorias}},
        {QStringLiteral("mnuTstDNP3"), {388, false, true, roq300}},
    };
    if (const auto it = porItem.find(item); it != porItem.end())
        return it->second;
    if (const auto it = porMenu.find(menuDe(item)); it != porMenu.end())
        return it->second;
    return {400, false, false, classico};
}

// The classic menus, whose screens a configuration read serves.
bool classicoMenu(const QString& item)
{
    const QString m = menuDe(item);
    return m == QLatin1String("mnuConf") || m == QLatin1String("mnuRst") || m == QLatin1String("mnuInd1")
           || m == QLatin1String("mnuClb1");
}

// The screens that read the classic configuration image, which File > Open
// fills: the classic configuration screens, and the others that take a unit,
// decimals, the energy field, the loop length or the address from it.
bool usaImagem(const QString& item)
{
    static const QSet<QString> outros = {
        QStringLiteral("mnuEv"),          QStringLiteral("mnuRgEv"),        QStringLiteral("mnuMdRgEv"),
        QStringLiteral("mnuMS"),          QStringLiteral("mnuLerMs"),       QStringLiteral("mnuLerMmss"),
        QStringLiteral("mnuRdMM"),        QStringLiteral("mnuKAVLerMM"),    QStringLiteral("mnuROQ300LerMs"),
        QStringLiteral("mnuPrCf"),        QStringLiteral("mnuCnfSdDgt"),    QStringLiteral("mnuCnfSer"),
        QStringLiteral("mnuPUXG3CnfSer"), QStringLiteral("mnuCnfSerial1"),  QStringLiteral("mnuCnfSerial2"),
        QStringLiteral("mnuCnfSeri3l2"),  QStringLiteral("mnuSdPulso"),     QStringLiteral("mnuKAVCnfDsp"),
        QStringLiteral("mnuKAVSdOc1"),    QStringLiteral("mnuKAVG4CnfVlr"), QStringLiteral("mnuLpD"),
        QStringLiteral("mnuCnfPUXG3"),    QStringLiteral("mnuCnfOsc"),
    };
    return menuDe(item) == QLatin1String("mnuConf") || outros.contains(item);
}

// Menu items whose screen this test cannot drive, with the reason. None at
// present: every item of the menu table has an opener and every screen builds
// headless. (An item without an opener is skipped as such.)
const std::map<QString, const char*>& semVarredura()
{
    static const std::map<QString, const char*> m = {};
    return m;
}

// ------------------------------------------------------------------ the screen's controls

bool usavel(const QWidget* w, const QWidget* tela)
{
    return w->isEnabled() && w->isVisibleTo(tela);
}

bool dentroDeRolagem(const QWidget* w, const QWidget* tela)
{
    for (const QWidget* p = w->parentWidget(); p && p != tela; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The boxes a user can type into, in the screen's order.
QList<QWidget*> caixas(QWidget* tela)
{
    QList<QWidget*> out;
    for (QWidget* w : tela->findChildren<QWidget*>()) {
        if (!usavel(w, tela))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->isReadOnly() || qobject_cast<QAbstractSpinBox*>(e->parentWidget())
                || qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            out << e;
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            if (!s->isReadOnly())
                out << s;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable() && c->lineEdit())
                out << c->lineEdit();
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            if (!t->isReadOnly())
                out << t;
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            if (!p->isReadOnly())
                out << p;
        }
    }
    return out;
}

// The controls that start something: push buttons, check boxes and option
// buttons, and the items of the screen's own menus and tool bars.
QList<QObject*> botoes(QWidget* tela)
{
    QList<QObject*> out;
    for (QAbstractButton* b : tela->findChildren<QAbstractButton*>())
        if (qobject_cast<QPushButton*>(b) || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            if (!dentroDeRolagem(b, tela))
                out << b;
    std::function<void(const QList<QAction*>&)> itens = [&](const QList<QAction*>& acoes) {
        for (QAction* a : acoes) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                itens(a->menu()->actions());
            else
                out << a;
        }
    };
    if (auto* m = qobject_cast<QMainWindow*>(tela))
        if (auto* barra = qobject_cast<QMenuBar*>(m->menuWidget()))
            itens(barra->actions());
    for (QToolBar* barra : tela->findChildren<QToolBar*>())
        itens(barra->actions());
    return out;
}

bool ativo(const QObject* c, const QWidget* tela)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(c))
        return usavel(b, tela);
    auto* a = qobject_cast<const QAction*>(c);
    return a && a->isEnabled() && a->isVisible();
}

void acionar(QObject* c)
{
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        b->click();
    else if (auto* a = qobject_cast<QAction*>(c))
        a->trigger();
}

QString legenda(const QObject* c)
{
    QString t;
    if (auto* b = qobject_cast<const QAbstractButton*>(c))
        t = b->text();
    else if (auto* a = qobject_cast<const QAction*>(c))
        t = a->text();
    return t.remove(QLatin1Char('&')).trimmed();
}

// A control that closes its screen.
bool fecha(const QObject* c)
{
    static const QStringList nomes = {QStringLiteral("cmdFch"), QStringLiteral("cmdSair"), QStringLiteral("cmdFechar"),
                                      QStringLiteral("cmdExit"), QStringLiteral("cmdSai"), QStringLiteral("mnuSair"),
                                      QStringLiteral("mnuFechar")};
    static const QStringList legendas = {QStringLiteral("Sair"), QStringLiteral("Fechar"), QStringLiteral("Close"),
                                         QStringLiteral("Exit")};
    return nomes.contains(c->objectName()) || legendas.contains(legenda(c), Qt::CaseInsensitive);
}

// A control found again after its screen was opened anew: its name (its
// caption when it has none) and its place among the controls of that name.
struct Chave {
    QString nome;
    int ordem = 0;
};

QString nomeOuLegenda(const QObject* c)
{
    return c->objectName().isEmpty() ? legenda(c) : c->objectName();
}

std::vector<Chave> chaves(const QList<QObject*>& lista)
{
    std::map<QString, int> vistos;
    std::vector<Chave> out;
    for (QObject* c : lista)
        out.push_back({nomeOuLegenda(c), vistos[nomeOuLegenda(c)]++});
    return out;
}

QObject* acharBotao(QWidget* tela, const Chave& k)
{
    int n = 0;
    for (QObject* c : botoes(tela))
        if (nomeOuLegenda(c) == k.nome && n++ == k.ordem)
            return c;
    return nullptr;
}

std::string nomeDe(const QObject* o)
{
    const QString n = o->objectName();
    return (n.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : n).toStdString();
}

// ------------------------------------------------------------------ the fixture

// Virtual time an act's sequence may take before the user gives up on it.
constexpr int kLimiteMs = 10000;

class EntradaHostil : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        const TelaMenu& m = telasMenu()[std::size_t(GetParam())];
        item = QLatin1String(m.item);
        if (!m.abrir)
            GTEST_SKIP() << m.item << ": the item opens no screen";
        const auto semTela = semVarredura().find(item);
        if (semTela != semVarredura().end())
            GTEST_SKIP() << m.item << ": " << semTela->second;
        abrirTela = m.abrir;
        ctx = contexto(item);

        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        for (const QString& f : QDir(QStringLiteral(QUEP_DATA_DIR)).entryList(QDir::Files))
            QFile::copy(QDir(QStringLiteral(QUEP_DATA_DIR)).filePath(f), dir.filePath(f));
        gravarAcessoTeste(dir.path());
        for (const ArquivoHostil& a : arquivosHostis()) {
            QFile f(dir.filePath(QStringLiteral("%1.dat").arg(QLatin1String(a.nome))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(a.bytes);
            dlg.arquivosAbrir << f.fileName();
        }
        dlg.pasta = dir.path();
        anterior = DialogService::installed();
        DialogService::install(&dlg);
        instalado = true;

        for (int i = 1; i <= 218; ++i) {
            const QString k = QStringLiteral("Msg%1").arg(i, 3, 10, QLatin1Char('0'));
            st.textos[k] = k;
        }
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gPrtCnf = 1;
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.gTipoInstr = ctx.tipo;
        st.gDirInicial = dir.path();
        st.mDirArqCnf = dir.path();
        st.gSenha = palavraTeste(QStringLiteral("fabrica"));
        st.janelaPrincipal = &principal;
        principal.show();

        SimInstrument& inst = bus->add(1);
        inst.useWindowBehaviours();
        if (ctx.preparar)
            ctx.preparar(inst);
        if (ctx.dnp3)
            outstation.ligar(*bus);
        if (ctx.modem) {
            modem = std::make_shared<SimModem>(bus);
            modem->setDialDelayMs(1000);
            modem->setEcho(false);
            portasModem = std::make_unique<SimModemPortScope>(modem);
            st.gMdmCnx = 0;
            st.gMdmCmd = QStringLiteral("ATDT");
            st.gMdmFone = QStringLiteral("5551234");
            painel = new QLabel(&principal);
            linkModem = new ModemLink(st, painel, &principal);
            linkModem->mnuCnt_Click();
            vc.clock.advance(2000);
        } else {
            portas = std::make_unique<SimPortScope>(bus);
        }
    }

    void TearDown() override
    {
        for (const QPointer<Screen>& s : st.telas.values())
            if (s)
                s->close();
        assentar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<Screen>& s : st.telas.values())
            delete s.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete linkModem.data();
        if (instalado)
            DialogService::install(anterior);
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    }

    // Runs what is due now. Not VirtualClock::settle(): a timer whose tick
    // waits longer than its interval is always due again after it.
    void assentar() { vc.clock.advance(0); }

    void passo(const QString& oQue) { vigia.passo(item.toStdString() + ": " + oQue.toStdString()); }

    QSet<QObject*> habilitados() const
    {
        QSet<QObject*> s;
        if (tela)
            for (QObject* c : botoes(tela))
                if (ativo(c, tela))
                    s.insert(c);
        return s;
    }

    QSet<QString> abertas() const
    {
        QSet<QString> s;
        for (auto it = st.telas.cbegin(); it != st.telas.cend(); ++it)
            if (it.value() && it.value()->isVisible() && !it.value()->fechando())
                s.insert(it.key());
        return s;
    }

    // A screen still in the list but hidden: one that unloads after its close.
    bool escondidas() const
    {
        for (auto it = st.telas.cbegin(); it != st.telas.cend(); ++it)
            if (it.value() && !it.value()->isVisible())
                return true;
        return false;
    }

    // The user gives up on a sequence that is still running: every screen
    // open is closed. It runs on the clock, so it also ends a screen's own
    // wait (one that asks a silent instrument again until it is closed).
    void desistir()
    {
        ++desistencias;
        for (const QString& n : abertas())
            if (Screen* s = st.telas.value(n))
                s->close();
    }

    // One act of the user, and the screen's sequences and time-outs let run
    // after it: until nothing is due, or the screen's buttons are back as
    // they were before the act (a screen that polls goes on polling), or
    // kLimiteMs of virtual time have passed. A sequence still running in its
    // own wait by then is ended by closing its screen.
    // A light act (a typed text, a choice) that changed no button and opened
    // no screen lets only what is due now run.
    template <class F>
    void ato(const QString& oQue, F&& f, bool leve = false)
    {
        passo(oQue);
        dlg.caixasNoPasso = 0;
        dlg.atoAtual = oQue;
        const QSet<QObject*> antes = habilitados();
        const QSet<QString> abertasAntes = abertas();
        const qint64 t0 = vc.clock.nowMs();
        {
            QObject guarda;
            vc.clock.schedule(kLimiteMs + 1000, &guarda, [this] { desistir(); }, false);
            f();
            const qint64 dt = vc.clock.nowMs() - t0;
            if (dt > maiorEspera.first)
                maiorEspera = {dt, oQue.toStdString()};
            assentar();
            if (!(leve && habilitados() == antes && abertas() == abertasAntes))
                for (int k = 0; vc.clock.hasPending() && vc.clock.nowMs() - t0 < kLimiteMs; ++k) {
                    vc.clock.advance(250);
                    if (habilitados() == antes)
                        break;
                }
        }
        assentar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Closes the screen as its close box does and lets it go: some only
    // hide and close one tick or one time-out later.
    void fecharTela(QPointer<Screen> s)
    {
        if (!s)
            return;
        ato(QStringLiteral("closing %1").arg(s->objectName()), [&] { s->close(); });
        for (int k = 0; k < kLimiteMs / 250 && s && st.telas.values().contains(s); ++k)
            vc.clock.advance(250);
    }

    // The screen under test, opened through its menu item when it is not open.
    Screen* garantirAberta()
    {
        if (tela && tela->isVisible() && !tela->fechando())
            return tela;
        // A screen that unloads after its close (hidden, its port closed one
        // time-out later) finishes first.
        for (int k = 0; k < kLimiteMs / 250 && escondidas(); ++k)
            vc.clock.advance(250);
        const QSet<QString> antes = abertas();
        tela = nullptr;
        ato(QStringLiteral("opening"), [this] { abrirTela(st); });
        ++aberturas;
        for (auto it = st.telas.cbegin(); it != st.telas.cend(); ++it)
            if (it.value() && it.value()->isVisible() && !it.value()->fechando() && !antes.contains(it.key()))
                tela = it.value();
        if (!tela) {
            // Already open before: the item's screen by its class name.
            Screen* s = st.telas.value(QLatin1String(telasMenu()[std::size_t(GetParam())].tela));
            if (s && s->isVisible() && !s->fechando())
                tela = s;
        }
        return tela;
    }

    static void selecionarTudo(QWidget* w)
    {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            s->selectAll();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->selectAll();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->selectAll();
    }

    void digitar(QWidget* w, const QString& texto)
    {
        QElapsedTimer cron;
        cron.start();
        const auto fim = qScopeGuard([&] { msDigitando += cron.elapsed(); });
        ato(QStringLiteral("typing \"%1\" into %2").arg(texto.left(30), QString::fromStdString(nomeDe(w))), [&] {
            QPointer<QWidget> vivo = w;
            selecionarTudo(w);
            if (texto.isEmpty()) {
                QTest::keyClick(w, Qt::Key_Backspace);
            } else if (texto.size() > 25) {
                // A long number is pasted, as a user would bring it in.
                QGuiApplication::clipboard()->setText(texto);
                QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(w, texto);
            }
            if (vivo && !qobject_cast<QTextEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w))
                QTest::keyClick(w, Qt::Key_Return);
        }, true);
    }

    // Every multi-line box of the screen t is the program's own, which takes
    // a paste only of something; a paste into each editable one while the
    // clipboard holds nothing (no data, data with no format) changes nothing.
    void colarNada(QPointer<Screen> t)
    {
        if (!t)
            return;
        for (QWidget* w : t->findChildren<QWidget*>())
            if ((qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) && !qobject_cast<CaixaTexto*>(w))
                ADD_FAILURE() << item.toStdString() << ": " << nomeDe(t) << "." << nomeDe(w)
                              << " is a multi-line box that is not a CaixaTexto";
        QList<QPointer<QPlainTextEdit>> lista;
        for (QWidget* w : caixas(t))
            if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                lista << p;
        for (const QPointer<QPlainTextEdit>& p : lista) {
            if (!t || !p || !usavel(p, t))
                continue;
            const QString antes = p->toPlainText();
            ato(QStringLiteral("pasting an empty clipboard into %1").arg(QString::fromStdString(nomeDe(p))), [&] {
                QGuiApplication::clipboard()->setMimeData(new QMimeData);
                QTest::keyClick(p, Qt::Key_V, Qt::ControlModifier);
                QGuiApplication::clipboard()->clear();
                if (p)
                    QTest::keyClick(p, Qt::Key_V, Qt::ControlModifier);
            }, true);
            if (p)
                EXPECT_EQ(p->toPlainText(), antes) << item.toStdString() << ": " << nomeDe(p);
        }
    }

    // The text typed into every box of the screen t.
    void digitarTudo(QPointer<Screen> t, const QString& texto)
    {
        if (!t)
            return;
        QList<QPointer<QWidget>> lista;
        for (QWidget* w : caixas(t))
            lista << w;
        for (const QPointer<QWidget>& w : lista)
            if (t && w && usavel(w, t))
                digitar(w, texto);
    }

    // The text brought into every box again at once (emptied, then pasted),
    // so that the next press finds it whatever an earlier press made of the
    // value the box gave.
    void colarTudo(QPointer<Screen> t, const QString& texto)
    {
        if (!t)
            return;
        QList<QPointer<QWidget>> lista;
        for (QWidget* w : caixas(t))
            lista << w;
        ato(QStringLiteral("bringing \"%1\" into every box again").arg(texto.left(30)), [&] {
            QGuiApplication::clipboard()->setText(texto);
            for (const QPointer<QWidget>& w : lista) {
                if (!t || !w || !usavel(w, t))
                    continue;
                selecionarTudo(w);
                QTest::keyClick(w, Qt::Key_Backspace);
                if (w && !texto.isEmpty())
                    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            }
        }, true);
    }

    // The choice lists to item (round + i), the scroll bars to their ends and middle.
    void moverSeletores(QPointer<Screen> t, int rodada)
    {
        if (!t)
            return;
        QList<QPointer<QComboBox>> listas;
        for (QComboBox* c : t->findChildren<QComboBox*>())
            if (!c->isEditable() && usavel(c, t))
                listas << c;
        for (int i = 0; i < listas.size(); ++i) {
            QPointer<QComboBox> c = listas[i];
            if (!t || !c || !usavel(c, t) || c->count() == 0)
                continue;
            const int k = (rodada + i) % c->count();
            ato(QStringLiteral("choosing %1 in %2").arg(k).arg(c->objectName()), [&] {
                c->setCurrentIndex(k);
                if (c)
                    emit c->activated(k);
            }, true);
        }
        QList<QPointer<QAbstractSlider>> barras;
        if (t)
            for (QAbstractSlider* b : t->findChildren<QAbstractSlider*>())
                if (usavel(b, t) && !dentroDeRolagem(b, t))
                    barras << b;
        for (int i = 0; i < barras.size(); ++i) {
            QPointer<QAbstractSlider> b = barras[i];
            if (!t || !b || !usavel(b, t))
                continue;
            const int v = (rodada + i) % 3 == 0   ? b->minimum()
                          : (rodada + i) % 3 == 1 ? b->maximum()
                                                  : b->minimum() / 2 + b->maximum() / 2;
            ato(QStringLiteral("moving %1 to %2").arg(b->objectName()).arg(v), [&] { b->setValue(v); }, true);
        }
    }

    // Presses the button; a screen the press opens is driven once and closed.
    void apertar(QObject* b, int rodada, const QString& texto)
    {
        const QSet<QString> abertasAntes = abertas();
        const QPointer<QObject> vivo = b;
        ato(QStringLiteral("pressing %1 \"%2\"").arg(b->objectName(), legenda(b)), [&] {
            if (vivo)
                acionar(vivo);
        });
        ++apertos;
        for (const QString& k : abertas() - abertasAntes) {
            QPointer<Screen> filha = st.telas.value(k);
            if (!filha || filha == tela)
                continue;
            if (!filhasConduzidas.contains(k)) {
                filhasConduzidas.insert(k);
                conduzirFilha(filha, rodada, texto);
            }
            if (filha)
                fecharTela(filha);
        }
    }

    // A screen opened from the one under test: typed into, its choices moved
    // and its buttons pressed once; what it opens in turn is closed.
    void conduzirFilha(QPointer<Screen> filha, int rodada, const QString& texto)
    {
        colarNada(filha);
        digitarTudo(filha, texto);
        moverSeletores(filha, rodada);
        if (!filha)
            return;
        const std::vector<Chave> ks = chaves(botoes(filha));
        for (const Chave& k : ks) {
            if (!filha || !filha->isVisible())
                return;
            QObject* b = acharBotao(filha, k);
            if (!b || !ativo(b, filha) || fecha(b))
                continue;
            const QSet<QString> antes = abertas();
            ato(QStringLiteral("pressing %1 of %2").arg(k.nome, filha->objectName()), [&] { acionar(b); });
            ++apertos;
            for (const QString& n : abertas() - antes)
                if (Screen* s = st.telas.value(n); s && s != tela && s != filha)
                    fecharTela(s);
        }
    }

    // Every button but those that close pressed once, in the screen's order
    // or the reverse, each on the screen opened again if an earlier press
    // closed it (with the round's text typed again when there is one).
    void apertarTodos(int rodada, const std::optional<QString>& texto, bool inverso)
    {
        if (!garantirAberta())
            return;
        std::vector<Chave> ks = chaves(botoes(tela));
        if (inverso)
            std::reverse(ks.begin(), ks.end());
        for (std::size_t i = 0; i < ks.size(); ++i) {
            const Chave& k = ks[i];
            const Screen* antes = tela;
            if (!garantirAberta())
                return;
            if (texto && (tela != antes || i > 0))
                colarTudo(tela, *texto);
            QObject* b = acharBotao(tela, k);
            if (b && ativo(b, tela) && !fecha(b))
                apertar(b, rodada, texto.value_or(QString()));
        }
    }

    // The buttons that close, last: each on the screen opened anew.
    void fechar()
    {
        if (!garantirAberta())
            return;
        std::vector<Chave> fechos;
        for (const Chave& k : chaves(botoes(tela)))
            if (QObject* b = acharBotao(tela, k); b && fecha(b))
                fechos.push_back(k);
        for (const Chave& k : fechos) {
            if (!garantirAberta())
                return;
            if (QObject* b = acharBotao(tela, k); b && ativo(b, tela))
                apertar(b, 0, QString());
        }
        if (tela)
            fecharTela(tela);
    }

    // File > Open of a hostile file, the screen opened, its choices moved and
    // its buttons pressed once, every screen closed.
    void comArquivo(int k, bool silencioso)
    {
        const ArquivoHostil& a = arquivosHostis()[std::size_t(k)];
        SimFaults f;
        f.silent = silencioso;
        bus->setFaults(f);
        dlg.abrirForcado = dir.filePath(QStringLiteral("%1.dat").arg(QLatin1String(a.nome)));
        ato(QStringLiteral("File > Open of %1").arg(QLatin1String(a.nome)), [&] { abrirArquivoCnf(st, &principal); });
        tela = nullptr;
        if (garantirAberta())
            moverSeletores(tela, k);
        apertarTodos(k, std::nullopt, k % 2 == 1);
        for (const QString& n : abertas())
            if (Screen* s = st.telas.value(n))
                fecharTela(s);
        tela = nullptr;
        bus->setFaults(SimFaults{});
    }

    void lerConfiguracao()
    {
        for (const TelaMenu& m : telasMenu())
            if (QLatin1String(m.item) == QLatin1String("mnuLcnf")) {
                ato(QStringLiteral("opening frmLcnf"), [&] { m.abrir(st); });
                QPointer<Screen> s = st.telas.value(QStringLiteral("frmLcnf"));
                if (QAbstractButton* b = s ? s->findChild<QAbstractButton*>(QStringLiteral("cmdLcfg")) : nullptr)
                    ato(QStringLiteral("configuration read"), [&] { b->click(); });
                if (s)
                    fecharTela(s);
            }
    }

    QString item;
    void (*abrirTela)(ProgramState&) = nullptr;
    Contexto ctx;
    QPointer<Screen> tela;
    QSet<QString> filhasConduzidas;
    int aberturas = 0;
    int apertos = 0;
    int desistencias = 0;
    qint64 msDigitando = 0;
    std::pair<qint64, std::string> maiorEspera{0, {}};

    Vigia vigia{qEnvironmentVariableIsSet("QUEP_SANITIZE") ? 600 : 120};
    QTemporaryDir dir;
    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    std::unique_ptr<SimPortScope> portas;
    std::shared_ptr<SimModem> modem;
    std::unique_ptr<SimModemPortScope> portasModem;
    SimDnp3Outstation outstation{1};
    DialogosHostis dlg;
    DialogService* anterior = nullptr;
    bool instalado = false;
    ProgramState st;
    QMainWindow principal;
    QPointer<QLabel> painel;
    QPointer<ModemLink> linkModem;
};

TEST_P(EntradaHostil, ScreenSurvivesHostileFilesTextsAndPresses)
{
    QElapsedTimer relogio;
    relogio.start();
    // 1. Hostile configuration files, the instrument answering and silent.
    if (usaImagem(item))
        for (int k = 0; k < int(arquivosHostis().size()); ++k) {
            comArquivo(k, false);
            if (arquivosHostis()[std::size_t(k)].tambemSilencioso)
                comArquivo(k, true);
        }
    const qint64 fase1 = relogio.restart();

    // 2. Hostile texts typed, the image as at start-up (or read from the
    // instrument, for the classic screens).
    static_cast<ConfigImage&>(st) = ConfigImage();
    if (classicoMenu(item))
        lerConfiguracao();
    tela = nullptr;
    ASSERT_TRUE(garantirAberta()) << "the screen did not open";
    colarNada(tela);
    const QStringList& textos = textosHostis();
    int rodadasComBotoes = 0;
    for (int r = 0; r < int(textos.size()); ++r) {
        if (!garantirAberta())
            break;
        // The choices first: a choice may rewrite the boxes (or the value a
        // box gave), the typed texts are to stay for the presses.
        moverSeletores(tela, r);
        if (garantirAberta())
            digitarTudo(tela, textos[r]);
        if (comBotoes(textos[r]))
            apertarTodos(r, textos[r], rodadasComBotoes++ % 2 == 1);
    }
    fechar();

    std::printf("[ sweep ] %s: %d opens, %d presses, %d boxes (%d kept coming back), %d inputs, "
                "%d file dialogs, %d given up, longest act %lld ms (%s); files %lld ms, texts %lld ms (typing %lld ms); "
                "screens it opened: %s; box that kept coming back: %s\n",
                qPrintable(item), aberturas, apertos, dlg.caixas, dlg.repetidas, dlg.entradas, dlg.arquivos,
                desistencias, static_cast<long long>(maiorEspera.first), maiorEspera.second.c_str(),
                static_cast<long long>(fase1), static_cast<long long>(relogio.elapsed()),
                static_cast<long long>(msDigitando), qPrintable(QStringList(filhasConduzidas.values()).join(QLatin1Char(' '))),
                qPrintable(dlg.repetida));
}

std::string nomeDoCaso(const ::testing::TestParamInfo<int>& info)
{
    return telasMenu()[std::size_t(info.param)].item;
}

INSTANTIATE_TEST_SUITE_P(MenuScreens, EntradaHostil,
                         ::testing::Range(0, int(telasMenu().size())), nomeDoCaso);

} // namespace entradahostil
