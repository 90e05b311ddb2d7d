/*
 * Recognises a telephone modem's result in text read from the port and acts on it. ligar hooks a
 * port's receive and ring events to a single-shot 500 ms timer. At the timer's expiry, while
 * gMdmEst is 1, all buffered bytes are read and LerModem acts on the first result that
 * LerModemTexto finds; otherwise the owner's foraDaEspera hook runs and the bytes stay buffered.
 */
#include "modem/modemrecepcao.h"

#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/serialport.h"

namespace {
constexpr int kResultadoMax = 50;   // characters of a result line shown
constexpr int kTimerMs = 500;
} // namespace

ResultadoModem LerModemTexto(const QString& texto)
{
    using T = ResultadoModem::Tipo;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != QLatin1Char('C') && c != QLatin1Char('N') && c != QLatin1Char('B'))
            continue;
        // Near the end of the text mid yields fewer than four characters, so a cut-off word such
        // as a trailing "CON" matches nothing.
        const QStringView palavra = QStringView(texto).mid(i, 4);
        T tipo = T::Nenhum;
        if (palavra == QLatin1String("CONN"))
            tipo = T::Conexao;
        else if (palavra == QLatin1String("NO C"))
            tipo = T::SemPortadora;
        else if (palavra == QLatin1String("BUSY"))
            tipo = T::Ocupado;
        if (tipo == T::Nenhum)
            continue;
        const qsizetype cr = texto.indexOf(QLatin1Char('\r'), i);
        // Example: "CONNECT 9600\r" found at i gives n = 12, the line without its CR; with no CR
        // the rest is taken, clipped to 50 characters.
        const qsizetype n = cr >= 0 ? qMin<qsizetype>(cr - i, kResultadoMax) : kResultadoMax;
        return {tipo, texto.mid(i, n)};
    }
    return {};
}

ResultadoModem LerModemTexto(const QByteArray& bytes)
{
    return LerModemTexto(cp1252::decode(bytes));
}

QByteArray linhaModem(const QString& texto)
{
    return cp1252::encode(texto) + '\r';
}

RecepcaoModem::RecepcaoModem(ProgramState& st, std::function<void(const QString&)> painel, QObject* parent)
    : QObject(parent), st_(st), painel_(std::move(painel))
{
    timer_ = new ClockTimer(this);
    timer_->setObjectName(QStringLiteral("tmrTimer5"));
    timer_->setSingleShot(true);
    timer_->setInterval(kTimerMs);
    connect(timer_, &ClockTimer::timeout, this, &RecepcaoModem::tmrTimer5_Timer);
}

RecepcaoModem::~RecepcaoModem() = default;

void RecepcaoModem::ligar(SerialPort* porta)
{
    // Earlier connections go first, so switching ports or passing nullptr never leaves an old port
    // starting the timer.
    for (const auto& c : conexoes_)
        disconnect(c);
    conexoes_.clear();
    porta_ = porta;
    if (!porta)
        return;
    conexoes_ << connect(porta, &SerialPort::received, this, [this] {
        // An active timer is not restarted, so a steady stream is read 500 ms after its first
        // byte, not after its last.
        if (!timer_->isActive())
            timer_->start();
    });
    conexoes_ << connect(porta, &SerialPort::ring, this, [this] { st_.gMdmEst = 1; });
}

void RecepcaoModem::tmrTimer5_Timer()
{
    timer_->stop();
    if (!(st_.gMdmEst == 1)) {
        if (foraDaEspera_)
            foraDaEspera_();
        return;
    }
    if (!porta_ || !porta_->isOpen())
        return;
    const QByteArray bytes = porta_->readAll();
    if (!bytes.isEmpty())
        LerModem(bytes);
}

void RecepcaoModem::LerModem(const QByteArray& bytes)
{
    const ResultadoModem r = LerModemTexto(bytes);
    switch (r.tipo) {
    case ResultadoModem::Tipo::Nenhum:
        return;   // gMdmEst stays 1; the text is dropped
    case ResultadoModem::Tipo::Conexao:
        if (painel_)
            painel_(r.linha);
        // The initialisation string goes out only on an open port, before gMdmEst becomes 2.
        if (st_.gMdmInStr == 1 && porta_ && porta_->isOpen())
            porta_->write(linhaModem(st_.gMdmStrIni.toText()));
        st_.gMdmEst = 2;
        return;
    case ResultadoModem::Tipo::SemPortadora:
    case ResultadoModem::Tipo::Ocupado:
        if (painel_)
            painel_(r.linha);
        st_.gMdmEst = 0;
        return;
    }
}
