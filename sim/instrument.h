#pragma once
// One simulated instrument of the classic family at one address: its
// configuration memory, its RAM and its registers, answering request frames
// the way the screens expect them answered.
//
// Default contents. Every cell starts with a non-zero pattern, so that a value
// read from a misplaced offset shows in a test instead of reading as 0:
//   configuration memory byte i   = (i * 7 + 3)   & 0xFF
//   RAM byte i                    = (i * 11 + 5)  & 0xFF
//   holding register r            = (r * 13 + 5)  & 0xFFFF
//   input register r              = (r * 17 + 9)  & 0xFFFF
//
// Fixture format (a text file, one statement a line; blank lines and lines
// starting with '#' are skipped; numbers are decimal, or hexadecimal with a
// 0x prefix, except memory bytes, which are always two hex digits):
//   eeprom ADDR b0 b1 ...     configuration memory bytes from ADDR
//   ram ADDR b0 b1 ...        RAM bytes from ADDR
//   reg R v0 v1 ...           holding registers from R (16-bit values)
//   input R v0 v1 ...         input registers from R
//   applied N                 the number of apply frames (function 72) seen
// Example: "eeprom 0x0000 01 02 03", "reg 80 1234 5678", "reg 0x50 0x04D2".
// fixtureText() writes this format back; loading it onto a fresh instrument
// gives the same contents.
//
// Function 65 (commands, by sub-code): 2 has no reply and clears the maximum
// and minimum blocks (registers kMaxMinFirst .. + kMaxMinRegisters - 1, set to
// 0); 4, 7, 8, 10, 12, 19,
// 20 to 22, 24, 25 and 30 answer [addr, 65, sub, 0, CRC]; the record reads 3, 6
// and 11 (first record (2), 0, count) answer [addr, 65, sub, count, words, CRC]
// with word i = defaultHolding(first + i), except that 3 reads the mass memory
// below; 9 answers 42 bytes and 23 answers 9; any other sub-code gets
// exception 1. setCommandHook() overrides any of it.
//
// Mass memory: 65536 words, word i = defaultHolding(i) at the start. 65/3
// reads words from it (a read past word 65535 goes on at word 0), 65/4 empties it (every word 0) and 65/19 writes bytes
// into it: [addr, 65, 19, byte address (3 bytes, high first), n, n bytes],
// word w being bytes 2w (high) and 2w + 1 (low).
//
// Function 69 takes the bytes its count announces; one byte more after them
// (a quirk of some screens' frames) is ignored.
// Malformed requests get Modbus exception replies [addr, fn | 0x80, code, CRC]:
// 1 unknown function, 2 past the end of memory or registers, 3 bad count or
// length.
//
// Register window (the newer instruments; present on every simulated one, it
// acts only when a register write covers register 495): writing 495..499 with
// function 16 is a command (495) with four parameters (496..499). The hook set
// with setWindowHook() is then called to place the result from register 500,
// and the low byte of register 499 becomes the status: 1 (busy) or 0 (ready).
// A poll is a function 3 read that starts at register 499; after
// windowBusyPolls() polls have seen "busy", the next one sees "ready"
// (0 = ready at once, -1 = never ready).
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Faults the instrument (or its line) shows when it answers. Several may be
// combined; the default is a well-behaved instrument.
struct SimFaults {
    bool noReply = false;      // the request is acted on, but no reply comes
    int delayMs = 0;           // extra silence before the reply
    bool shortByOne = false;   // the last byte of the reply is missing
    bool longByOne = false;    // one extra byte after the reply
    bool badCrc = false;       // the reply's CRC is wrong
    bool wrongAddress = false; // the reply names another address (with a valid CRC)
    bool echo = false;         // the request comes back before the reply
    int chunks = 1;            // the reply arrives in this many pieces...
    int chunkGapMs = 0;        // ...with this much silence between them
    bool silent = false;       // unplugged: hears nothing, answers nothing
    int exception = 0;         // the reply is the exception [addr, fn | 0x80, this code]
};

class SimInstrument {
public:
    static constexpr int kMemorySize = 8192;   // configuration memory
    static constexpr int kRamSize = 0x10000;   // RAM: the whole 16-bit address space
    static constexpr int kRegisters = 65536;
    static constexpr int kWindowCommand = 495;
    static constexpr int kWindowStatus = 499;
    static constexpr int kWindowResult = 500;
    // The classic maximum block (190..229) and minimum block (230..269).
    static constexpr int kMaxMinFirst = 190;
    static constexpr int kMaxMinRegisters = 80;

    static std::uint8_t defaultEepromByte(int i) { return std::uint8_t((i * 7 + 3) & 0xFF); }
    static std::uint8_t defaultRamByte(int i) { return std::uint8_t((i * 11 + 5) & 0xFF); }
    static std::uint16_t defaultHolding(int r) { return std::uint16_t((r * 13 + 5) & 0xFFFF); }
    static std::uint16_t defaultInput(int r) { return std::uint16_t((r * 17 + 9) & 0xFFFF); }

    explicit SimInstrument(std::uint8_t address = 1);

    std::uint8_t address() const { return address_; }
    void setAddress(std::uint8_t a) { address_ = a; }

    // ---- contents
    QByteArray& eeprom() { return eeprom_; }
    const QByteArray& eeprom() const { return eeprom_; }
    QByteArray& ram() { return ram_; }
    const QByteArray& ram() const { return ram_; }
    void setEeprom(int addr, const QByteArray& bytes);
    void setRam(int addr, const QByteArray& bytes);
    std::uint16_t reg(int r) const { return holding_[std::size_t(r & 0xFFFF)]; }
    void setReg(int r, std::uint16_t v) { holding_[std::size_t(r & 0xFFFF)] = v; }
    void setRegs(int first, const std::vector<std::uint16_t>& values);
    std::uint16_t inputReg(int r) const { return input_[std::size_t(r & 0xFFFF)]; }
    void setInputReg(int r, std::uint16_t v) { input_[std::size_t(r & 0xFFFF)] = v; }
    void setInputRegs(int first, const std::vector<std::uint16_t>& values);

    // Applies fixture text or a fixture file (format above). On a bad line
    // nothing after it is applied and *error names the line.
    bool applyFixture(const QString& text, QString* error = nullptr);
    bool loadFixture(const QString& path, QString* error = nullptr);
    // The whole state in fixture format: both memories in full, the apply
    // count, and the register lines (16 a line) that differ from the default.
    QString fixtureText() const;

    // ---- requests
    // Answers one request frame (CRC included and already checked). The frame's
    // address is not looked at: the bus routes frames, broadcasts included.
    // No value means no reply (function 68, 72, sub-code 2, ...).
    std::optional<QByteArray> handle(const QByteArray& frame);

    // Function 65 sub-codes other than the built-in ones: return a reply
    // (CRC included), an empty array for no reply, or nullopt to let the
    // instrument answer as it would by itself.
    using CommandHook = std::function<std::optional<QByteArray>(SimInstrument&, const QByteArray& frame)>;
    void setCommandHook(CommandHook h) { commandHook_ = std::move(h); }
    const CommandHook& commandHook() const { return commandHook_; }

    // Any request, before the instrument acts on it: return a reply (CRC
    // included) to answer with it instead, without acting on the request, or
    // nullopt to let the instrument act and answer as usual (an instrument
    // that knows fewer functions or registers than the default one).
    using RequestHook = std::function<std::optional<QByteArray>(SimInstrument&, const QByteArray& frame)>;
    void setRequestHook(RequestHook h) { requestHook_ = std::move(h); }

    // Function 68 (RAM write) gets no reply unless this is on; then it is
    // acknowledged with 8 bytes as function 69 is.
    void setAnswersRamWrites(bool on) { answersRamWrites_ = on; }
    // Reads (functions 3, 4, 66, 67) may carry one 0 byte after their count
    // when this is on; it is ignored.
    void setAcceptsTrailingZero(bool on) { acceptsTrailingZero_ = on; }
    // Called on every apply frame (function 72), after it is counted.
    using ApplyHook = std::function<void(SimInstrument&)>;
    void setApplyHook(ApplyHook h) { applyHook_ = std::move(h); }
    const ApplyHook& applyHook() const { return applyHook_; }

    // Called before a register or memory read is answered (write false) and
    // after a register or memory write was applied (write true), with the
    // function, the first register or address and the count: registers that
    // change by themselves (a running clock) or memory that does not keep
    // what is written (a faulty unit). Several may be added.
    using AccessHook = std::function<void(SimInstrument&, std::uint8_t fn, int start, int count, bool write)>;
    void addAccessHook(AccessHook h) { accessHooks_.push_back(std::move(h)); }

    // ---- coils and discrete inputs
    // Function 5 writes one coil ([a, 5, coil hi, lo, 255 or 0, 0]; a trailing
    // byte after them is ignored) and echoes the first six bytes; any value
    // other than 255, 0 and 0, 0 gets exception 3. Function 2 reads discrete
    // inputs, packed first input in bit 0.
    bool coil(int n) const { return coils_[std::size_t(n & 0xFFFF)]; }
    void setCoil(int n, bool on) { coils_[std::size_t(n & 0xFFFF)] = on; }
    bool discreteInput(int n) const { return discrete_[std::size_t(n & 0xFFFF)]; }
    void setDiscreteInput(int n, bool on) { discrete_[std::size_t(n & 0xFFFF)] = on; }

    // ---- mass memory
    static constexpr int kMassWords = 65536;
    std::vector<std::uint16_t>& massa() { return massa_; }

    // ---- register window
    using WindowParams = std::array<std::uint16_t, 4>;
    using WindowHook = std::function<void(SimInstrument&, std::uint16_t cmd, const WindowParams& params)>;
    void setWindowHook(WindowHook h) { windowHook_ = std::move(h); }
    const WindowHook& windowHook() const { return windowHook_; }
    void setWindowBusyPolls(int n) { windowBusyPolls_ = n; }
    int windowBusyPolls() const { return windowBusyPolls_; }
    struct WindowCommand {
        qint64 atMs;
        std::uint16_t cmd;
        WindowParams params;
    };
    const std::vector<WindowCommand>& windowCommands() const { return windowCommands_; }
    int windowPolls() const { return windowPolls_; }   // polls since the last command

    // Ready-made window behaviours. useWindowBehaviours() answers the window's
    // commands as the newer instruments do, with contents a test recognises (a
    // hook set afterwards replaces them; the status still follows
    // setWindowBusyPolls):
    //   10      channel c (1..6), sample i (0..255): register 500 + 256 (c - 1) + i
    //           = waveSample(c, i)
    //   20      register 500 + k = harmonicValue(k), k < kHarmonicRegisters
    //   30      nothing but the record in windowCommands()
    //   31      the header, read in the status poll itself (80 registers from
    //           499): register 500 + k = oscHeaderValue(k), k < kOscHeaderRegisters
    //   32 + s  register 500 + k = oscDataValue(s, p1, p2, k), k < kOscDataRegisters
    //   40      register 500 + k = word p1 + k of the sag/swell memory, k < p2
    //           (0 past the records)
    //   41      empties the sag/swell memory
    // The sag/swell memory holds 6 words a record and starts with
    // kSagSwellRecords records: word j of record k = sagSwellValue(k, j).
    static constexpr int kHarmonicRegisters = 6 * 128;
    static constexpr int kOscHeaderRegisters = 79;
    static constexpr int kOscDataRegisters = 1024;
    static constexpr int kSagSwellWords = 6;
    static constexpr int kSagSwellRecords = 20;
    static std::uint16_t waveSample(int channel, int i) { return std::uint16_t((channel << 12) | (i & 0xFFF)); }
    static std::uint16_t harmonicValue(int k) { return std::uint16_t(0x7000 + k); }
    static std::uint16_t oscHeaderValue(int k) { return std::uint16_t(0x3100 + k); }
    static std::uint16_t oscDataValue(int selector, int p1, int p2, int k)
    {
        return std::uint16_t(((selector & 0xF) << 12) | ((p1 * 256 + p2 * 16 + k) & 0xFFF));
    }
    static std::uint16_t sagSwellValue(int record, int word)
    {
        return std::uint16_t(0x4000 + record * 8 + word);
    }
    void useWindowBehaviours();
    // The sag/swell memory, 6 words a record.
    std::vector<std::uint16_t>& sagSwell() { return sagSwell_; }
    int sagSwellRecords() const { return int(sagSwell_.size()) / kSagSwellWords; }

    // ---- records for tests
    struct Request {
        qint64 atMs;        // Clock::instance().nowMs() when it was heard
        QByteArray frame;   // CRC included
    };
    struct Write {
        std::uint8_t function;   // 16, 68, 69 or 70
        int start;               // first register or memory address
        QByteArray bytes;        // the data as on the line (registers high byte first)
    };
    const std::vector<Request>& requests() const { return requests_; }
    const std::vector<Write>& writes() const { return writes_; }
    int applyCount() const { return applyCount_; }   // function 72 frames received
    int maxMinResets() const { return maxMinResets_; }   // sub-code 2 commands received
    void clearRecords();

    // ---- faults (applied by the bus)
    void setFaults(const SimFaults& f) { faults_ = f; }           // until changed
    void setNextFaults(const SimFaults& f) { nextFaults_ = f; }   // the next request only
    const SimFaults& faults() const { return faults_; }
    // The faults for the request now being answered (consumes a one-shot).
    SimFaults takeFaults();
    bool silent() const { return nextFaults_ ? nextFaults_->silent : faults_.silent; }

    // Faults chosen request by request: called with every request heard (CRC
    // included); a value applies to the reply to that request only.
    using FaultHook = std::function<std::optional<SimFaults>(const QByteArray& frame)>;
    void setFaultHook(FaultHook h) { faultHook_ = std::move(h); }

    // Records a request heard without answering it (the bus's address query).
    void record(const QByteArray& frame);

private:
    QByteArray exception(std::uint8_t fn, std::uint8_t code) const;
    QByteArray readRegisters(const QByteArray& f, bool holding);
    QByteArray writeRegisters(const QByteArray& f);
    QByteArray readMemory(const QByteArray& f, const QByteArray& mem);
    std::optional<QByteArray> writeMemory(const QByteArray& f, QByteArray& mem, bool reply);
    std::optional<QByteArray> command(const QByteArray& f);
    void windowCommand();
    void windowBehaviour(std::uint16_t cmd, const WindowParams& params);

    std::uint8_t address_;
    QByteArray eeprom_;
    QByteArray ram_;
    std::vector<std::uint16_t> holding_;
    std::vector<std::uint16_t> input_;
    std::vector<bool> coils_ = std::vector<bool>(kRegisters);
    std::vector<bool> discrete_ = std::vector<bool>(kRegisters);
    QByteArray writeCoil(const QByteArray& f);
    QByteArray readDiscrete(const QByteArray& f);

    CommandHook commandHook_;
    RequestHook requestHook_;
    std::vector<AccessHook> accessHooks_;
    std::vector<std::uint16_t> massa_;
    void access(std::uint8_t fn, int start, int count, bool write);
    std::optional<QByteArray> massCommand(std::uint8_t sub, const QByteArray& f);
    WindowHook windowHook_;
    int windowBusyPolls_ = 0;
    int windowPolls_ = 0;
    bool windowBusy_ = false;
    std::vector<WindowCommand> windowCommands_;
    std::vector<std::uint16_t> sagSwell_;
    FaultHook faultHook_;
    ApplyHook applyHook_;
    bool answersRamWrites_ = false;
    bool acceptsTrailingZero_ = false;
    bool readLength(const QByteArray& f) const;

    std::vector<Request> requests_;
    std::vector<Write> writes_;
    int applyCount_ = 0;
    int maxMinResets_ = 0;

    SimFaults faults_;
    std::optional<SimFaults> nextFaults_;
};
