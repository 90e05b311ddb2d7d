// quep-sim: simulated instruments on a pseudo-terminal, linked as COMn in a
// directory, for running the program (or any other master) over a real tty.
//
//   quep-sim [--dir D] [--port N] [--baud B] [--instrument ADDR[:FIXTURE|:@PROFILE]]...
//            [--silent] [--indication] [--fault KIND[:ARG]]... [--state FILE] [--log FILE]
//            [--turnaround MS] [--dnp3 ADDR [--dnp3-value V]] [--mute-file FILE]
//            [--chips ADDR]...
//            [--modem [--modem-result R] [--modem-connect TEXT] [--modem-delay MS]
//                     [--modem-noecho] [--modem-drop N]]
//            [--calibration-network N [--calibration-silent ADDR]... [--calibration-code ADDR:CODE]...]
//
// With --modem a Hayes-style modem stands in front of the instruments: the
// program dials it ("ATDT..." CR), gets the chosen result after the delay,
// and once connected talks to the instruments through it.
//
// With --calibration-network a network under a calibration check answers at
// addresses 1..N (sim/redecalib.h), fed by a calibrator whose outputs are read
// from the standard input, one line "U I ANG F" at a time.
//
// Prints "ready COMn -> /dev/pts/X" when it serves; SIGTERM or SIGINT removes
// the link and ends it with status 0.
#include "sim/bus.h"
#include "sim/calibracao.h"
#include "sim/classicindication.h"
#include "sim/classicsettings.h"
#include "sim/dnp3outstation.h"
#include "sim/kavsaind.h"
#include "sim/lys144.h"
#include "sim/eventos.h"
#include "sim/jeb.h"
#include "sim/massa.h"
#include "sim/modem.h"
#include "sim/redecalib.h"
#include "sim/pty.h"
#include "sim/roq300.h"
#include "sim/sov144.h"
#include "sim/sov144calibracao.h"
#include "sim/pux96g3.h"
#include "sim/kavsa.h"
#include "sim/servico.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <memory>
#include <cstdio>

namespace {
// Set only by onSignal and polled by PtyServer::serve through a pointer; a volatile sig_atomic_t
// is a type the language lets a signal handler write.
volatile std::sig_atomic_t g_stop = 0;

// Only raises the flag, so serve can return normally and main still removes the COMn link before
// exiting with serve's code.
void onSignal(int)
{
    g_stop = 1;
}

// noreply, delay:MS, short, long, badcrc, wrongaddr, echo, chunks:N[:GAPMS]
bool addFault(const QString& text, SimFaults& f)
{
    // The kind is matched without regard to case, and its arguments follow after further colons.
    // Extra parts after a flag kind are ignored, so "badcrc:5" is taken as plain badcrc.
    const QStringList p = text.split(QLatin1Char(':'));
    const QString kind = p[0].toLower();
    // Reads part i as a count of zero or more. When the part is absent it stores the default and
    // succeeds only if the default is not negative, so a default of -1 makes the argument
    // required: "chunks:4" gives chunks 4 and a 10 ms gap, while "delay" alone fails.
    auto arg = [&](int i, int deflt, int* out) {
        if (p.size() <= i) {
            *out = deflt;
            return deflt >= 0;
        }
        bool ok = false;
        *out = p[i].toInt(&ok);
        return ok && *out >= 0;
    };
    // Repeated --fault options fill the same SimFaults, so flags add up and a later delay or
    // chunks value replaces an earlier one.
    if (kind == QLatin1String("noreply"))
        f.noReply = true;
    else if (kind == QLatin1String("delay"))
        return arg(1, -1, &f.delayMs);
    else if (kind == QLatin1String("short"))
        f.shortByOne = true;
    else if (kind == QLatin1String("long"))
        f.longByOne = true;
    else if (kind == QLatin1String("badcrc"))
        f.badCrc = true;
    else if (kind == QLatin1String("wrongaddr"))
        f.wrongAddress = true;
    else if (kind == QLatin1String("echo"))
        f.echo = true;
    else if (kind == QLatin1String("chunks"))
        return arg(1, -1, &f.chunks) && f.chunks >= 1 && arg(2, 10, &f.chunkGapMs);
    else
        return false;
    return true;
}

// Reports the reason on stderr and returns 2, which main passes straight back as its exit status.
int usage(const QString& why)
{
    std::fprintf(stderr, "quep-sim: %s\n", qPrintable(why));
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    // QCommandLineParser::process needs the application object. It prints help and exits for
    // --help, and prints an error and exits for an unknown option or a missing value.
    QCoreApplication app(argc, argv);
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Simulated instruments on a pseudo-terminal linked as COMn."));
    cl.addHelpOption();
    // Options given a fourth element have a default that value() returns even when absent. The
    // rest give an empty string unless set, which is why turnaround, dnp3-value and modem-drop are
    // tested with isSet first.
    cl.addOptions({
        {QStringLiteral("dir"), QStringLiteral("Directory for the COMn link (default .)."), QStringLiteral("D"), QStringLiteral(".")},
        {QStringLiteral("port"), QStringLiteral("Port number n of the link COMn (default 1)."), QStringLiteral("N"), QStringLiteral("1")},
        {QStringLiteral("baud"), QStringLiteral("Line speed for the timing (default 9600)."), QStringLiteral("B"), QStringLiteral("9600")},
        {QStringLiteral("instrument"), QStringLiteral("An instrument at ADDR, its contents from FIXTURE or a profile @NAME: kav144, kavg3, kavg3-defeituoso, ad, diferente-1, diferente-250, roq300, roq300-9, roq300-memoria, lys144, eventos, eventos-comp2, massa-kavg3, massa-kavg3-s6, massa-kav144, massa-roq300, faw30, sov144, sov144-s30, sov144-calibracao, pux96g3, pux96g3-9, kavsa, kavsa-9, kavsa-390, kavsa-ind, kav144-ind, jeb (repeatable; default one at 1)."), QStringLiteral("ADDR[:FIXTURE|@NAME]")},
        {QStringLiteral("silent"), QStringLiteral("No instrument answers (all unplugged).")},
        {QStringLiteral("indication"), QStringLiteral("Instruments with the live readings of a classic instrument (before any fixture), changing from read to read.")},
        {QStringLiteral("fluctuate"), QStringLiteral("Each read of holding registers (function 3) that takes in FIRST moves FIRST..LAST STEP counts (default 64) up or back down, in turn: readings that change on every poll."), QStringLiteral("FIRST-LAST[:STEP]")},
        {QStringLiteral("fault"), QStringLiteral("A fault on every instrument: noreply, delay:MS, short, long, badcrc, wrongaddr, echo, chunks:N[:GAPMS] (repeatable)."), QStringLiteral("KIND[:ARG]")},
        {QStringLiteral("state"), QStringLiteral("Rewrite FILE with the instruments' contents after every write."), QStringLiteral("FILE")},
        {QStringLiteral("log"), QStringLiteral("Append each request and reply to FILE in hex, and \"end\" once all a request brought on is sent."), QStringLiteral("FILE")},
        {QStringLiteral("turnaround"), QStringLiteral("Milliseconds from the end of a request to the start of its reply (default 1)."), QStringLiteral("MS")},
        {QStringLiteral("dnp3"), QStringLiteral("A DNP3 outstation at link address ADDR on the same line."), QStringLiteral("ADDR")},
        {QStringLiteral("dnp3-value"), QStringLiteral("The value of the outstation's analog points (default 4660)."), QStringLiteral("V")},
        {QStringLiteral("mute-file"), QStringLiteral("While FILE exists, the DNP3 outstation hears nothing."), QStringLiteral("FILE")},
        {QStringLiteral("chips"), QStringLiteral("The instrument at ADDR carries three metering chips: a PUX96 when its product number is 392, else the PUX144 kind (repeatable)."), QStringLiteral("ADDR")},
        {QStringLiteral("modem"), QStringLiteral("A Hayes-style modem in front of the instruments.")},
        {QStringLiteral("modem-result"), QStringLiteral("What a dial gives: connect, nocarrier, busy or nodialtone (default connect)."), QStringLiteral("R"), QStringLiteral("connect")},
        {QStringLiteral("modem-connect"), QStringLiteral("The connection message (default \"CONNECT 9600\")."), QStringLiteral("TEXT"), QStringLiteral("CONNECT 9600")},
        {QStringLiteral("modem-delay"), QStringLiteral("Milliseconds from the dial to its result (default 1000)."), QStringLiteral("MS"), QStringLiteral("1000")},
        {QStringLiteral("modem-noecho"), QStringLiteral("The modem does not echo commands.")},
        {QStringLiteral("modem-drop"), QStringLiteral("The carrier is lost after N frames of a call."), QStringLiteral("N")},
        {QStringLiteral("calibration-network"), QStringLiteral("N instruments of mixed models at 1..N under a calibration check; the calibrator \"U I ANG F\" from the standard input."), QStringLiteral("N")},
        {QStringLiteral("calibration-silent"), QStringLiteral("The network's instrument at ADDR is unplugged (repeatable)."), QStringLiteral("ADDR")},
        {QStringLiteral("calibration-code"), QStringLiteral("The network's instrument at ADDR holds type code CODE (repeatable)."), QStringLiteral("ADDR:CODE")},
    });
    cl.process(app);

    // Shared because the modem and the pseudo-terminal server hold this same bus, and the DNP3
    // outstation is attached to it too.
    auto bus = std::make_shared<SimBus>();
    QStringList instrumentArgs = cl.values(QStringLiteral("instrument"));
    const bool rede = cl.isSet(QStringLiteral("calibration-network"));
    // One plain instrument at address 1 is the default only without a calibration network, whose
    // instruments montarRede adds later.
    if (!rede && instrumentArgs.isEmpty())
        instrumentArgs << QStringLiteral("1");
    for (const QString& text : instrumentArgs) {
        // Everything before the first colon is the address; the rest, when present, names a
        // profile (with '@') or a fixture file.
        const int colon = text.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int addr = (colon < 0 ? text : text.left(colon)).toInt(&ok);
        // Checked before add so the uint8_t cast cannot wrap; address 0 is refused as well.
        if (!ok || addr < 1 || addr > 255)
            return usage(QStringLiteral("bad instrument address in \"%1\"").arg(text));
        SimInstrument& inst = bus->add(std::uint8_t(addr));
        // The steps run in a fixed order so later ones overwrite earlier ones: generic behaviours
        // and serial handling first, then the live classic readings when --indication is set, then
        // the clock at the host's current time, and last the profile or fixture from the argument.
        inst.useWindowBehaviours();
        ClassicSettings::aplicaSerial(inst);   // follows new RS485 settings when applied
        if (cl.isSet(QStringLiteral("indication"))) {
            ClassicIndication::perfil(inst);
            ClassicIndication::Animacao a;
            a.valoresMudam = true;
            ClassicIndication::animar(inst, a);
        }
        SimServico::relogio(inst, QDateTime::currentDateTime());
        // The suffix as written, '@' and all, goes first to KavSaIndSim::perfil. Only when that
        // declines is an '@' suffix looked up in the other profile tables without its '@', and any
        // other suffix is loaded as a fixture file.
        if (colon >= 0 && KavSaIndSim::perfil(inst, text.mid(colon + 1))) {
        } else if (colon >= 0 && text.mid(colon + 1).startsWith(QLatin1Char('@'))) {
            // Each perfil returns false for a name it does not know, so the first table that knows
            // the name sets the instrument up and the rest are skipped; a name no table knows ends
            // the program with status 2.
            if (!Roq300Sim::perfil(inst, text.mid(colon + 2)) && !SimServico::perfil(inst, text.mid(colon + 2))
                && !SimLys144::perfil(inst, text.mid(colon + 2)) && !SimEventos::perfil(inst, text.mid(colon + 2))
                && !SimMassa::perfil(inst, text.mid(colon + 2))
                && !Sov144Sim::perfil(inst, text.mid(colon + 2))
                && !Sov144Sim::perfilCalibracao(inst, text.mid(colon + 2))
                && !Pux96G3Sim::perfil(inst, text.mid(colon + 2))
                && !KavSaSim::perfil(inst, text.mid(colon + 2))
                && !SimJeb::perfil(inst, text.mid(colon + 2)))
                return usage(QStringLiteral("unknown profile in \"%1\"").arg(text));
        } else if (colon >= 0) {
            QString error;
            // A fixture that cannot be loaded ends the program with the loader's own message.
            if (!inst.loadFixture(text.mid(colon + 1), &error))
                return usage(error);
        }
    }
    // Runs after every --instrument has been added, because the address must already name an
    // instrument on the bus; a bad number or an address with no instrument is an error.
    for (const QString& text : cl.values(QStringLiteral("chips"))) {
        bool ok = false;
        const int addr = text.toInt(&ok);
        SimInstrument* inst = ok && addr >= 1 && addr <= 255 ? bus->instrument(std::uint8_t(addr)) : nullptr;
        if (!inst)
            return usage(QStringLiteral("no instrument at \"%1\" for --chips").arg(text));
        SimCalibracao::instalar(*inst);
    }
    // Parses FIRST-LAST[:STEP]: for "10-12:5", p is ["10-12", "5"], r is ["10", "12"] and the step
    // is 5, or 64 when none is given. More than one colon, a missing or extra dash (so no negative
    // bounds), LAST below FIRST or LAST past the last register is an error.
    for (const QString& text : cl.values(QStringLiteral("fluctuate"))) {
        const QStringList p = text.split(QLatin1Char(':'));
        const QStringList r = p.value(0).split(QLatin1Char('-'));
        bool ok1 = false, ok2 = false, ok3 = true;
        const int primeiro = r.value(0).toInt(&ok1);
        const int ultimo = r.value(1).toInt(&ok2);
        const int passo = p.size() > 1 ? p[1].toInt(&ok3) : 64;
        if (p.size() > 2 || r.size() != 2 || !ok1 || !ok2 || !ok3 || primeiro < 0 || ultimo < primeiro
            || ultimo >= SimInstrument::kRegisters)
            return usage(QStringLiteral("bad fluctuate \"%1\"").arg(text));
        // Only instruments already on the bus get the hook, so those a calibration network adds
        // later do not fluctuate.
        for (SimInstrument* inst : bus->instruments()) {
            // Each instrument has its own direction flag, held behind a shared_ptr because the
            // hook copies its captures yet must change the flag from call to call.
            auto acima = std::make_shared<bool>(false);
            inst->addAccessHook([=](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
                // Only function 3 reads whose range start..start+count-1 covers FIRST move the
                // values. With FIRST 10, a read of 3 from 8 (8..10) does, and a read of 2 from 8
                // (8..9) does not.
                if (write || fn != 3 || start > primeiro || start + count <= primeiro)
                    return;
                *acima = !*acima;
                for (int reg = primeiro; reg <= ultimo; ++reg)
                    in.setReg(reg, std::uint16_t(in.reg(reg) + (*acima ? passo : -passo)));
            });
        }
    }
    SimFaults faults;
    for (const QString& text : cl.values(QStringLiteral("fault")))
        if (!addFault(text, faults))
            return usage(QStringLiteral("bad fault \"%1\"").arg(text));
    faults.silent = cl.isSet(QStringLiteral("silent"));
    // turnaround stays 1 without the option, which makes the DNP3 delay below 0. With --turnaround
    // 5 and --fault delay:20 the instruments wait 24 ms on top of the line's own millisecond.
    int turnaround = 1;
    if (cl.isSet(QStringLiteral("turnaround"))) {
        bool okT = false;
        turnaround = cl.value(QStringLiteral("turnaround")).toInt(&okT);
        if (!okT || turnaround < 1)
            return usage(QStringLiteral("bad turnaround"));
        faults.delayMs += turnaround - 1;   // the line gives the first millisecond
    }
    bus->setFaults(faults);
    bus->setLineEcho(faults.echo);   // the adapter echoes whoever hears the request
    if (rede) {
        bool ok = false;
        const int n = cl.value(QStringLiteral("calibration-network")).toInt(&ok);
        if (!ok || n < 1 || n > 12)
            return usage(QStringLiteral("bad calibration network size"));
        // Silent addresses and both parts of each code are read with toInt, so text that is not a
        // number becomes 0; only the ADDR:CODE shape of a code is checked.
        std::vector<int> silenciosos;
        for (const QString& a : cl.values(QStringLiteral("calibration-silent")))
            silenciosos.push_back(a.toInt());
        std::vector<std::pair<int, int>> codigos;
        for (const QString& a : cl.values(QStringLiteral("calibration-code"))) {
            const QStringList p = a.split(QLatin1Char(':'));
            if (p.size() != 2)
                return usage(QStringLiteral("bad calibration code \"%1\"").arg(a));
            codigos.emplace_back(p[0].toInt(), p[1].toInt());
        }
        // montarRede puts the network's instruments on the bus, and its result goes to
        // lerEntradaPadrao, which takes the calibrator's "U I ANG F" lines from the standard
        // input.
        RedeCalibracao::lerEntradaPadrao(RedeCalibracao::montarRede(*bus, n, silenciosos, codigos));
        // The network's answering instruments get the same fault set as the bus; the silent ones
        // are left as montarRede made them.
        for (SimInstrument* inst : bus->instruments())
            if (!inst->silent())
                inst->setFaults(faults);
    }

    // Declared at this level so the outstation outlives serve and is destroyed only when main
    // returns.
    std::unique_ptr<SimDnp3Outstation> outstation;
    if (cl.isSet(QStringLiteral("dnp3"))) {
        bool okD = false;
        const int a = cl.value(QStringLiteral("dnp3")).toInt(&okD);
        // The link address must fit the outstation's 16-bit field, 0..65535.
        if (!okD || a < 0 || a > 65535)
            return usage(QStringLiteral("bad DNP3 address"));
        outstation = std::make_unique<SimDnp3Outstation>(std::uint16_t(a));
        if (cl.isSet(QStringLiteral("dnp3-value"))) {
            // Base 0 lets the value be written in decimal, in hex with 0x or in octal with a
            // leading 0, so "0x1234" and "4660" give the same value.
            const qint64 v = cl.value(QStringLiteral("dnp3-value")).toLongLong(&okD, 0);
            if (!okD)
                return usage(QStringLiteral("bad DNP3 value"));
            outstation->setValorPadrao(std::int32_t(v));
        }
        // The outstation waits the same turnaround, less the line's millisecond, as the
        // instruments do.
        outstation->setAtrasoMs(turnaround - 1);
        const QString mudo = cl.value(QStringLiteral("mute-file"));
        // The file is tested each time the outstation asks, so creating or deleting it while
        // running mutes or unmutes the outstation. --mute-file without --dnp3 has no effect.
        if (!mudo.isEmpty())
            outstation->setMudo([mudo] { return QFile::exists(mudo); });
        outstation->ligar(*bus);
    }

    // Port and speed have defaults and so are always present, but anything that is not a positive
    // integer is refused.
    bool ok = false;
    const int port = cl.value(QStringLiteral("port")).toInt(&ok);
    if (!ok || port < 1)
        return usage(QStringLiteral("bad port number"));
    const int baud = cl.value(QStringLiteral("baud")).toInt(&ok);
    if (!ok || baud < 1)
        return usage(QStringLiteral("bad baud rate"));

    std::shared_ptr<SimModem> modem;
    if (cl.isSet(QStringLiteral("modem"))) {
        modem = std::make_shared<SimModem>(bus);
        // Compared in lower case, so CONNECT and connect both work.
        const QString r = cl.value(QStringLiteral("modem-result")).toLower();
        if (r == QLatin1String("connect"))
            modem->setDialResult(SimModem::Dial::Connect);
        else if (r == QLatin1String("nocarrier"))
            modem->setDialResult(SimModem::Dial::NoCarrier);
        else if (r == QLatin1String("busy"))
            modem->setDialResult(SimModem::Dial::Busy);
        else if (r == QLatin1String("nodialtone"))
            modem->setDialResult(SimModem::Dial::NoDialtone);
        else
            return usage(QStringLiteral("bad modem result \"%1\"").arg(r));
        modem->setConnectText(cl.value(QStringLiteral("modem-connect")));
        // modem-delay always has a value here (its default is 1000), so the class's own default
        // dial delay never applies; 0 gives an instant result.
        const int delay = cl.value(QStringLiteral("modem-delay")).toInt(&ok);
        if (!ok || delay < 0)
            return usage(QStringLiteral("bad modem delay"));
        modem->setDialDelayMs(delay);
        modem->setEcho(!cl.isSet(QStringLiteral("modem-noecho")));
        // Without --modem-drop the modem keeps the call for any number of frames; 0 drops the
        // carrier on the first frame.
        if (cl.isSet(QStringLiteral("modem-drop"))) {
            const int n = cl.value(QStringLiteral("modem-drop")).toInt(&ok);
            if (!ok || n < 0)
                return usage(QStringLiteral("bad modem drop count"));
            modem->setDropAfterFrames(n);
        }
    }

    PtyServer server(bus);
    if (modem)
        server.setModem(modem);
    server.setBaud(baud);
    server.setLogFile(cl.value(QStringLiteral("log")));
    server.setStateFile(cl.value(QStringLiteral("state")));
    QString error;
    // The link is made only after the pseudo-terminal opens, and error holds the message of
    // whichever step failed.
    if (!server.open(&error) || !server.makeLink(cl.value(QStringLiteral("dir")), port, &error))
        return usage(error);

    // Handlers are installed only once the link exists. sa_flags stays 0, so SA_RESTART is not set
    // and a blocking call interrupted by the signal can return with EINTR, letting serve see the
    // flag.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    // Flushed at once because stdout is fully buffered when it is a pipe, and a parent waiting for
    // the ready line would otherwise not see it.
    std::printf("ready COM%d -> %s\n", port, qPrintable(server.slavePath()));
    std::fflush(stdout);
    // serve runs until g_stop is raised or it ends on its own; its code becomes the exit status
    // after the link is removed.
    const int rc = server.serve(&g_stop);
    server.removeLink();
    return rc;
}
