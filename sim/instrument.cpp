/*
 * Answers request frames for one simulated classic instrument. handle() records each frame, lets
 * the request hook answer first, strips the CRC and dispatches on the function byte to the
 * register, memory, coil and function 65 handlers. Those handlers check length and range, run the
 * access hooks and build replies with withCrc. Writes are logged for tests, and a register write
 * covering 495 runs the window command, whose busy status later function 3 polls of 499 clear.
 */
#include "sim/instrument.h"

#include "link/frame.h"
#include "platform/clock.h"

#include <QFile>
#include <algorithm>
#include <QStringList>
#include <QTextStream>

namespace {
// Byte i as unsigned, and the big-endian word at i and i + 1; callers check the frame length
// before using them.
std::uint8_t u8(const QByteArray& f, int i) { return std::uint8_t(f[i]); }
int u16(const QByteArray& f, int i) { return (u8(f, i) << 8) | u8(f, i + 1); }

void put16(QByteArray& out, int v)
{
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

// A number as the fixture format writes it: decimal, or hex with 0x.
bool number(const QString& s, long long* v)
{
    // Only a 0x or 0X prefix selects hex: "0x50" and "80" both give 80, while "0x" alone, "12a" or
    // an empty word fail.
    bool ok = false;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        *v = s.mid(2).toLongLong(&ok, 16);
    else
        *v = s.toLongLong(&ok, 10);
    return ok;
}

// Sub-codes of function 65 that answer with the 6-byte command reply.
bool isPlainCommand(std::uint8_t sub)
{
    // command() tries massCommand() first, which answers ResetMassa and AutoTeste itself, so in
    // command() this plain reply serves the other sub-codes.
    switch (sub) {
    case SubCodComando::ResetMassa:
    case SubCodComando::ResetEventos:
    case SubCodComando::OscDados:
    case SubCodComando::OscApagar:
    case SubCodComando::ApagarSagSwell:
    case SubCodComando::AutoTeste:
    case 20: case 21: case 22: case 24:
    case SubCodComando::ChipEscrever:
    case SubCodComando::Calibracao:
        return true;
    default:
        return false;
    }
}
} // namespace

// The mass memory reuses the holding-register pattern, and the sag/swell memory starts with
// kSagSwellRecords records of kSagSwellWords words: record 1, word 2 is sagSwellValue(1, 2) =
// 0x400A.
SimInstrument::SimInstrument(std::uint8_t address)
    : address_(address), eeprom_(kMemorySize, 0), ram_(kRamSize, 0),
      holding_(kRegisters), input_(kRegisters)
{
    for (int i = 0; i < kMemorySize; ++i)
        eeprom_[i] = char(defaultEepromByte(i));
    for (int i = 0; i < kRamSize; ++i)
        ram_[i] = char(defaultRamByte(i));
    for (int r = 0; r < kRegisters; ++r) {
        holding_[std::size_t(r)] = defaultHolding(r);
        input_[std::size_t(r)] = defaultInput(r);
    }
    massa_.resize(kMassWords);
    for (int i = 0; i < kMassWords; ++i)
        massa_[std::size_t(i)] = defaultHolding(i);
    for (int k = 0; k < kSagSwellRecords; ++k)
        for (int j = 0; j < kSagSwellWords; ++j)
            sagSwell_.push_back(sagSwellValue(k, j));
}

void SimInstrument::setEeprom(int addr, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size() && addr + i < kMemorySize; ++i)
        eeprom_[addr + i] = bytes[i];
}

void SimInstrument::access(std::uint8_t fn, int start, int count, bool write)
{
    for (const AccessHook& h : accessHooks_)
        h(*this, fn, start, count, write);
}

void SimInstrument::setRam(int addr, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size() && addr + i < kRamSize; ++i)
        ram_[addr + i] = bytes[i];
}

void SimInstrument::setRegs(int first, const std::vector<std::uint16_t>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        setReg(first + int(i), values[i]);
}

void SimInstrument::setInputRegs(int first, const std::vector<std::uint16_t>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        setInputReg(first + int(i), values[i]);
}

void SimInstrument::clearRecords()
{
    requests_.clear();
    writes_.clear();
    windowCommands_.clear();
    applyCount_ = 0;
    maxMinResets_ = 0;
}

SimFaults SimInstrument::takeFaults()
{
    // A one-shot fault, from setNextFaults or the fault hook, wins over the standing faults and is
    // consumed, so the next request sees faults_ again.
    if (nextFaults_) {
        SimFaults f = *nextFaults_;
        nextFaults_.reset();
        return f;
    }
    return faults_;
}

void SimInstrument::record(const QByteArray& frame)
{
    // The frame is logged before the fault hook runs; a value from the hook arms the one-shot
    // fault for this reply.
    requests_.push_back({Clock::instance().nowMs(), frame});
    if (faultHook_) {
        if (auto f = faultHook_(frame))
            nextFaults_ = *f;
    }
}

// ------------------------------------------------------------------ fixtures

bool SimInstrument::applyFixture(const QString& text, QString* error)
{
    // Each line is applied as soon as it parses, so lines before a bad one stay applied; the line
    // number counts blank and comment lines too.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        auto fail = [&](const QString& why) {
            if (error)
                *error = QStringLiteral("line %1: %2: %3").arg(n + 1).arg(why, line);
            return false;
        };
        const QString kind = w[0].toLower();
        long long start = 0;
        // Every statement needs a non-negative start; for applied it is the count itself, so
        // "applied 3" sets the count to 3 and ignores any later words.
        if (w.size() < 2 || !number(w[1], &start) || start < 0)
            return fail(QStringLiteral("missing or bad start"));
        if (kind == QLatin1String("applied")) {
            applyCount_ = int(start);
            continue;
        }
        if (kind == QLatin1String("eeprom") || kind == QLatin1String("ram")) {
            QByteArray bytes;
            for (int i = 2; i < w.size(); ++i) {
                bool ok = false;
                const uint b = w[i].toUInt(&ok, 16);
                if (!ok || b > 255)
                    return fail(QStringLiteral("bad byte %1").arg(w[i]));
                bytes.append(char(b));
            }
            // The whole range is checked before anything is written, so a line running past the
            // end changes nothing.
            if (start + bytes.size() > (kind == QLatin1String("ram") ? kRamSize : kMemorySize))
                return fail(QStringLiteral("past the end of memory"));
            if (kind == QLatin1String("eeprom"))
                setEeprom(int(start), bytes);
            else
                setRam(int(start), bytes);
        } else if (kind == QLatin1String("reg") || kind == QLatin1String("input")) {
            std::vector<std::uint16_t> values;
            for (int i = 2; i < w.size(); ++i) {
                long long v = 0;
                if (!number(w[i], &v) || v < 0 || v > 0xFFFF)
                    return fail(QStringLiteral("bad value %1").arg(w[i]));
                values.push_back(std::uint16_t(v));
            }
            // start + count may reach 65536 but not pass it, so "reg 65535 1 2" fails instead of
            // wrapping to register 0.
            if (start + qint64(values.size()) > kRegisters)
                return fail(QStringLiteral("past the last register"));
            if (kind == QLatin1String("reg"))
                setRegs(int(start), values);
            else
                setInputRegs(int(start), values);
        } else {
            return fail(QStringLiteral("unknown statement"));
        }
    }
    return true;
}

bool SimInstrument::loadFixture(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return applyFixture(QString::fromUtf8(f.readAll()), error);
}

QString SimInstrument::fixtureText() const
{
    QString out;
    QTextStream s(&out);
    s << "applied " << applyCount_ << '\n';
    auto memory = [&](const char* name, const QByteArray& mem) {
        // Both memory sizes are multiples of 32, so every line holds 32 bytes and a + i stays in
        // range; the largest address, 0xffe0, fits four hex digits.
        for (int a = 0; a < mem.size(); a += 32) {
            s << name << " 0x" << QString::number(a, 16).rightJustified(4, QLatin1Char('0'));
            for (int i = 0; i < 32; ++i)
                s << ' ' << QString::number(u8(mem, a + i), 16).rightJustified(2, QLatin1Char('0'));
            s << '\n';
        }
    };
    memory("eeprom", eeprom_);
    memory("ram", ram_);
    // Registers go out in blocks of 16 from multiples of 16; a block is written whole when any
    // register in it differs from its default, so loading the text onto a fresh instrument
    // restores every register.
    auto registers = [&](const char* name, const std::vector<std::uint16_t>& regs, auto deflt) {
        for (int r = 0; r < kRegisters; r += 16) {
            bool changed = false;
            for (int i = 0; i < 16 && !changed; ++i)
                changed = regs[std::size_t(r + i)] != deflt(r + i);
            if (!changed)
                continue;
            s << name << ' ' << r;
            for (int i = 0; i < 16; ++i)
                s << ' ' << regs[std::size_t(r + i)];
            s << '\n';
        }
    };
    registers("reg", holding_, &SimInstrument::defaultHolding);
    registers("input", input_, &SimInstrument::defaultInput);
    return out;
}

// ------------------------------------------------------------------ requests

QByteArray SimInstrument::exception(std::uint8_t fn, std::uint8_t code) const
{
    QByteArray out;
    out.append(char(address_));
    out.append(char(fn | 0x80));
    out.append(char(code));
    return withCrc(out);
}

std::optional<QByteArray> SimInstrument::handle(const QByteArray& frame)
{
    // Every frame is recorded, even one too short to answer; below 4 bytes there is no room for
    // address, function and CRC, so nothing is answered.
    record(frame);
    if (frame.size() < 4)
        return std::nullopt;
    // A reply from the request hook replaces all built-in work: that frame causes no content
    // change, no write log entry and no access hook call.
    if (requestHook_) {
        if (auto r = requestHook_(*this, frame))
            return r;
    }
    // The handlers see the frame without its CRC, so their lengths count address, function and
    // data only: a plain read is 6 bytes.
    const QByteArray f = frame.left(frame.size() - 2);   // without the CRC
    const std::uint8_t fn = u8(f, 1);
    switch (fn) {
    case CodFuncao::LerHolding:
        return readRegisters(f, true);
    case CodFuncao::LerInput:
        return readRegisters(f, false);
    case CodFuncao::EscreverRegistros:
        return writeRegisters(f);
    case CodFuncao::LerEeprom:
        return readMemory(f, eeprom_);
    case CodFuncao::LerRam:
        return readMemory(f, ram_);
    case CodFuncao::EscreverEeprom:
    case CodFuncao::EscreverEeprom70:
        return writeMemory(f, eeprom_, true);
    case CodFuncao::EscreverRam:
        return writeMemory(f, ram_, answersRamWrites_);
    case CodFuncao::Aplicar:
        ++applyCount_;
        if (applyHook_)
            applyHook_(*this);
        return std::nullopt;
    case CodFuncao::Comando:
        return command(f);
    case CodFuncao::EscreverBobina:
        return writeCoil(f);
    case CodFuncao::LerEntradas:
        return readDiscrete(f);
    default:
        return exception(fn, 1);
    }
}

QByteArray SimInstrument::writeCoil(const QByteArray& f)
{
    const std::uint8_t fn = u8(f, 1);
    if (f.size() != 6 && f.size() != 7)
        return exception(fn, 3);
    // The coil number is not range-checked here; setCoil masks it to 0..65535, and only 0xFF00
    // turns the coil on.
    const int v = u16(f, 4);
    if (v != 0xFF00 && v != 0)
        return exception(fn, 3);
    const int n = u16(f, 2);
    setCoil(n, v == 0xFF00);
    access(fn, n, 1, true);
    return withCrc(f.left(6));
}

QByteArray SimInstrument::readDiscrete(const QByteArray& f)
{
    const std::uint8_t fn = u8(f, 1);
    if (f.size() != 6)
        return exception(fn, 3);
    const int first = u16(f, 2);
    const int count = u16(f, 4);
    // 2000 inputs is the Modbus limit for one bit read; first + count must stay within the 65536
    // inputs, or the reply is exception 2.
    if (count < 1 || count > 2000)
        return exception(fn, 3);
    if (first + count > kRegisters)
        return exception(fn, 2);
    access(fn, first, count, false);
    QByteArray out;
    out.append(char(address_));
    out.append(char(fn));
    // Eight inputs go in each byte, the first in bit 0: 10 inputs give (10 + 7) / 8 = 2 bytes,
    // with inputs 8 and 9 in bits 0 and 1 of the second and the rest 0.
    const int n = (count + 7) / 8;
    out.append(char(n));
    for (int b = 0; b < n; ++b) {
        int v = 0;
        for (int i = 0; i < 8 && 8 * b + i < count; ++i)
            if (discreteInput(first + 8 * b + i))
                v |= 1 << i;
        out.append(char(v));
    }
    return withCrc(out);
}

QByteArray SimInstrument::readRegisters(const QByteArray& f, bool holding)
{
    const std::uint8_t fn = u8(f, 1);
    if (!readLength(f))
        return exception(fn, 3);
    const int first = u16(f, 2);
    const int count = u16(f, 4);
    if (count < 1 || count > 125)
        return exception(fn, 3);
    if (first + count > kRegisters)
        return exception(fn, 2);
    access(fn, first, count, false);
    // Only a holding read starting exactly at 499 while busy counts as a poll. With
    // windowBusyPolls_ = 2, the first two polls read busy and the third clears the status low byte
    // before it is read; a negative setting never clears it.
    if (holding && first == kWindowStatus && windowBusy_) {
        ++windowPolls_;
        if (windowBusyPolls_ >= 0 && windowPolls_ > windowBusyPolls_) {
            windowBusy_ = false;
            setReg(kWindowStatus, reg(kWindowStatus) & 0xFF00);
        }
    }
    QByteArray out;
    out.append(char(address_));
    out.append(char(fn));
    out.append(char(2 * count));
    for (int r = first; r < first + count; ++r)
        put16(out, holding ? reg(r) : inputReg(r));
    return withCrc(out);
}

QByteArray SimInstrument::writeRegisters(const QByteArray& f)
{
    const std::uint8_t fn = u8(f, 1);
    if (f.size() < 7)
        return exception(fn, 3);
    const int first = u16(f, 2);
    const int count = u16(f, 4);
    // count is capped at 123 and byteCount must equal 2 * count: three registers need byte count 6
    // and a frame of 13 or 14 bytes without CRC.
    const int byteCount = u8(f, 6);
    // Some screens send a clock or energy frame with one 0 byte more than its
    // byte count announces; the instruments take the announced bytes and
    // ignore the one after.
    if (count < 1 || count > 123 || byteCount != 2 * count || f.size() < 7 + byteCount
        || f.size() > 8 + byteCount)
        return exception(fn, 3);
    if (first + count > kRegisters)
        return exception(fn, 2);
    for (int i = 0; i < count; ++i)
        setReg(first + i, std::uint16_t(u16(f, 7 + 2 * i)));
    writes_.push_back({fn, first, f.mid(7)});
    access(fn, first, count, true);
    // Any write that covers 495 runs the command, for example one to 490..495; the parameters are
    // whatever 496..499 hold after this write.
    if (first <= kWindowCommand && kWindowCommand < first + count)
        windowCommand();
    return withCrc(f.left(6));
}

void SimInstrument::windowCommand()
{
    // Parameter 4 is register 499, the status register itself. The command is recorded before the
    // hook places its results; then polls restart at 0 and only the status low byte is replaced.
    const std::uint16_t cmd = reg(kWindowCommand);
    const WindowParams params{reg(kWindowCommand + 1), reg(kWindowCommand + 2),
                              reg(kWindowCommand + 3), reg(kWindowCommand + 4)};
    windowCommands_.push_back({Clock::instance().nowMs(), cmd, params});
    if (windowHook_)
        windowHook_(*this, cmd, params);
    windowPolls_ = 0;
    windowBusy_ = windowBusyPolls_ != 0;
    setReg(kWindowStatus, std::uint16_t((reg(kWindowStatus) & 0xFF00) | (windowBusy_ ? 1 : 0)));
}

void SimInstrument::useWindowBehaviours()
{
    windowHook_ = [](SimInstrument& inst, std::uint16_t cmd, const WindowParams& p) { inst.windowBehaviour(cmd, p); };
}

void SimInstrument::windowBehaviour(std::uint16_t cmd, const WindowParams& p)
{
    switch (cmd) {
    case 10:
        // Command 10 fills registers 500..2035, with channel c sample i at 500 + 256 (c - 1) + i:
        // channel 2 sample 3 lands at 759 as 0x2003.
        for (int c = 1; c <= 6; ++c)
            for (int i = 0; i < 256; ++i)
                setReg(kWindowResult + 256 * (c - 1) + i, waveSample(c, i));
        return;
    case 20:
        for (int k = 0; k < kHarmonicRegisters; ++k)
            setReg(kWindowResult + k, harmonicValue(k));
        return;
    case 31:
        for (int k = 0; k < kOscHeaderRegisters; ++k)
            setReg(kWindowResult + k, oscHeaderValue(k));
        return;
    case 40:
        // Command 40 copies p[1] words from word p[0] of the sag/swell memory, using 0 past its
        // end: p = {6, 3} puts record 1 words 0..2, 0x4008..0x400A, into 500..502.
        for (int k = 0; k < p[1] && kWindowResult + k < kRegisters; ++k) {
            const std::size_t w = std::size_t(p[0]) + std::size_t(k);
            setReg(kWindowResult + k, w < sagSwell_.size() ? sagSwell_[w] : 0);
        }
        return;
    case 41:
        sagSwell_.clear();
        return;
    default:
        // Commands 32..39 put the selector cmd - 32 in the top four bits; any other command, 30
        // included, leaves the registers unchanged.
        if (cmd >= 32 && cmd < 40) {
            for (int k = 0; k < kOscDataRegisters; ++k)
                setReg(kWindowResult + k, oscDataValue(cmd - 32, p[0], p[1], k));
        }
        return;
    }
}

bool SimInstrument::readLength(const QByteArray& f) const
{
    return f.size() == 6 || (acceptsTrailingZero_ && f.size() == 7 && f[6] == '\0');
}

QByteArray SimInstrument::readMemory(const QByteArray& f, const QByteArray& mem)
{
    const std::uint8_t fn = u8(f, 1);
    if (!readLength(f))
        return exception(fn, 3);
    const int addr = u16(f, 2);
    const int count = u16(f, 4);   // a 0 byte, then the count
    if (count > 255)
        return exception(fn, 3);
    // The range is checked against the store passed in, 8192 or 65536 bytes; count 0 is allowed
    // and answers an empty block [addr, fn, 0, CRC].
    if (addr + count > mem.size())
        return exception(fn, 2);
    access(fn, addr, count, false);
    QByteArray out;
    out.append(char(address_));
    out.append(char(fn));
    out.append(char(count));
    out.append(mem.mid(addr, count));
    return withCrc(out);
}

std::optional<QByteArray> SimInstrument::writeMemory(const QByteArray& f, QByteArray& mem, bool reply)
{
    const std::uint8_t fn = u8(f, 1);
    // With reply off, a malformed frame is dropped without any exception reply.
    if (f.size() < 6)
        return reply ? std::optional(exception(fn, 3)) : std::nullopt;
    const int addr = u16(f, 2);
    const int count = u16(f, 4);
    // The data must be count bytes, or one more that is not written: 4 bytes need a frame of 10 or
    // 11 bytes without CRC.
    if (count > 255 || f.size() < 6 + count || f.size() > 7 + count)
        return reply ? std::optional(exception(fn, 3)) : std::nullopt;
    if (addr + count > mem.size())
        return reply ? std::optional(exception(fn, 2)) : std::nullopt;
    for (int i = 0; i < count; ++i)
        mem[addr + i] = f[6 + i];
    writes_.push_back({fn, addr, f.mid(6, count)});
    access(fn, addr, count, true);
    if (!reply)
        return std::nullopt;
    return withCrc(f.left(6));
}

std::optional<QByteArray> SimInstrument::command(const QByteArray& f)
{
    if (f.size() < 3)
        return exception(CodFuncao::Comando, 3);
    if (commandHook_) {
        // The hook gets the frame with its CRC computed again; an empty reply from it means the
        // request gets silence.
        if (auto r = commandHook_(*this, withCrc(f))) {
            if (r->isEmpty())
                return std::nullopt;
            return r;
        }
    }
    const std::uint8_t sub = u8(f, 2);
    QByteArray out;
    out.append(char(address_));
    out.append(char(CodFuncao::Comando));
    out.append(char(sub));
    // Sub-code 2 zeroes the maximum and minimum blocks, counts the reset and sends no reply.
    if (sub == SubCodComando::ResetMaxMin) {
        for (int r = kMaxMinFirst; r < kMaxMinFirst + kMaxMinRegisters; ++r)
            setReg(r, 0);
        ++maxMinResets_;
        return std::nullopt;
    }
    if (auto r = massCommand(sub, f))
        return r;
    if (isPlainCommand(sub)) {
        out.append(char(0));
        return withCrc(out);
    }
    switch (sub) {
    case SubCodComando::LerEventos:
    case SubCodComando::LerSagSwell: {
        // first record (2), 0, count: the header byte repeats the count and
        // word i of the reply is the default holding pattern of first + i.
        if (f.size() != 7)
            return exception(CodFuncao::Comando, 3);
        // The first record is the word at bytes 3 and 4 and the count is the byte at 6, with byte
        // 5 unread; count 0 answers [addr, 65, sub, 0, CRC].
        const int first = u16(f, 3);
        const int count = u8(f, 6);
        out.append(char(count));
        for (int i = 0; i < count; ++i)
            put16(out, defaultHolding(first + i));
        return withCrc(out);
    }
    case SubCodComando::OscCabecalho:
        // The reply carries 37 bytes of the default RAM pattern, not the RAM's present contents.
        for (int i = 0; i < 37; ++i)
            out.append(char(defaultRamByte(i)));
        return withCrc(out);
    case SubCodComando::ChipLer:
        out.append(f.size() > 3 ? f[3] : char(0));
        out.append(char(0x12));
        out.append(char(0x34));
        out.append(char(0x56));
        return withCrc(out);
    default:
        return exception(CodFuncao::Comando, 1);
    }
}

// The mass-memory commands: read words (3), empty (4), write bytes (19).
std::optional<QByteArray> SimInstrument::massCommand(std::uint8_t sub, const QByteArray& f)
{
    QByteArray out;
    out.append(char(address_));
    out.append(char(CodFuncao::Comando));
    out.append(char(sub));
    switch (sub) {
    case SubCodComando::LerMassa: {
        if (f.size() != 7)
            return exception(CodFuncao::Comando, 3);
        // count is one byte, so at most 255 words are read; first 65535 with count 2 answers word
        // 65535, then word 0.
        const int first = u16(f, 3);
        const int count = u8(f, 6);
        out.append(char(count));
        // The ring is addressed modulo its size: a record may run past its end.
        for (int i = 0; i < count; ++i)
            put16(out, massa_[std::size_t((first + i) % kMassWords)]);
        return withCrc(out);
    }
    case SubCodComando::ResetMassa:
        std::fill(massa_.begin(), massa_.end(), std::uint16_t(0));
        out.append(char(0));
        return withCrc(out);
    case SubCodComando::AutoTeste: {
        // Exactly n data bytes must follow the count n at byte 6; the byte address is 24 bits,
        // with byte 3 as its high byte.
        if (f.size() < 7 || f.size() != 7 + u8(f, 6))
            return exception(CodFuncao::Comando, 3);
        const int start = (u8(f, 3) << 16) | u16(f, 4);
        const int n = u8(f, 6);
        // Byte addresses reach 2 * 65536 = 131072, so byte 131071 is the low byte of word 65535.
        if (start + n > 2 * kMassWords)
            return exception(CodFuncao::Comando, 2);
        for (int i = 0; i < n; ++i) {
            const int b = start + i;
            // Even addresses set a word's high byte and odd ones its low byte: byte 5 = 0xAB sets
            // the low byte of word 2.
            std::uint16_t& w = massa_[std::size_t(b / 2)];
            w = (b % 2) ? std::uint16_t((w & 0xFF00) | u8(f, 7 + i)) : std::uint16_t((w & 0x00FF) | (u8(f, 7 + i) << 8));
        }
        out.append(char(0));
        return withCrc(out);
    }
    default:
        return std::nullopt;
    }
}
