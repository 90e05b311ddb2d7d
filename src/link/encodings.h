#pragma once
// The binary forms in which the instruments carry numbers, both ways, and the
// readers through which the screens take bytes, words and floats out of the
// last reply. Scaling raw numbers to physical units is the screens' business.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// ---- 16-bit words, high byte first ----

// 256 * hi + lo: 0 to 65535.
int WordSemSinal(std::uint8_t hi, std::uint8_t lo);
// Two's complement: -32768 to 32767.
int WordComp2(std::uint8_t hi, std::uint8_t lo);
// Sign and magnitude: bit 7 of hi is the sign, the other 15 bits the magnitude
// (128, 0 is a negative zero and reads 0).
int WordSinalModulo(std::uint8_t hi, std::uint8_t lo);
// 256 * hi + lo, except that a high byte above 128 loses its bit 7 (a high byte
// of exactly 128 is kept): the form of the FAW 30 reader and the modem test window.
int WordBit7(std::uint8_t hi, std::uint8_t lo);

// Two byte values produced by a word encoder. They are ints so that a value out
// of the encoder's range shows as a field outside 0..255, which the request text
// then refuses.
struct BytesWord {
    int hi = 0;
    int lo = 0;
    bool fits() const { return hi >= 0 && hi <= 255 && lo >= 0 && lo <= 255; }
};

// Signed value -> WordSinalModulo high and low byte; the fraction of the
// magnitude is dropped. Magnitudes must stay below 32768.
BytesWord CalDH(double v);

// The word-form encoder of the pre-configuration and configuration-view
// screens: value 0 to 65535 -> WordSemSinal high and low byte. Below 256 the
// low byte is the value unchanged (a fraction stays, for the request text to round).
struct BytesDecDHWord {
    double hi = 0;
    double lo = 0;
    // The bytes as decimal texts with the leading blank of conv::str (" 1", " 44"),
    // as the screens put them into request texts.
    QString hiTexto() const;
    QString loTexto() const;
};
BytesDecDHWord DecDHWord(double v);

// ---- 3-byte float of the classic configuration memory ----

// Mantissa high byte (bit 7 = sign), mantissa low byte, exponent byte (bit 7
// set = the mantissa was doubled, i.e. the value is divided by 2^(e - 128)).
struct BytesFloat3 {
    int hi = 0;
    int lo = 0;
    int e = 0;
    bool fits() const
    {
        return hi >= 0 && hi <= 255 && lo >= 0 && lo <= 255 && e >= 0 && e <= 255;
    }
};

// Value -> Float3Bytes, step by step as the instruments expect: halving above
// 32767 drops the fraction, doubling stops above 16384 and what fraction is left
// is dropped. Values too large or too small for the form give an exponent beyond
// 255 (fits() is false): more than 127 halvings (above 32767 x 2^127) or more
// than 127 doublings; not-a-number and infinities give exponent 256.
BytesFloat3 DecDH(double x);

// Float3Bytes read as the classic configuration memory is read: m = 256 * hi + lo,
// all 16 bits, no sign; e > 128 gives m / 2^(e - 128), e < 128 gives m * 2^e and
// e = 128 gives m.
double Float3Bytes(std::uint8_t hi, std::uint8_t lo, std::uint8_t e);
// The same with bit 7 of hi read as the sign.
double Float3BytesSigned(std::uint8_t hi, std::uint8_t lo, std::uint8_t e);

// ---- IEEE single precision in two registers, low half first ----

// b0, b1 = the first register (low 16 bits of the pattern, high byte first),
// b2, b3 = the second register (high 16 bits).
double FloatInvertido(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);
// Value -> the four bytes in line order (rounded to single precision).
std::array<std::uint8_t, 4> FloatInvertidoBytes(double v);

// ---- Reading the reply buffer ----

enum class Codificacao { SemSinal, Comp2, SinalModulo, Bit7 };

// Reads values out of a reply buffer: byte 0 is the instrument address, byte 1
// the function; for functions 3 and 4 the first register starts at byte 3, for
// record reads of function 65 the first word starts at byte 4.
//
// The reader refers to the buffer, so one reader made when a screen is built
// follows every later reply in that buffer. A value any of whose bytes lie
// outside the buffer reads 0.
class ReplyReader {
public:
    explicit ReplyReader(const QByteArray& reply) : buf_(reply) {}

    // The one routine behind every reader: the byte, the word (high byte at pos)
    // or the FloatInvertido (four bytes from pos) at a byte position.
    int byteAt(int pos) const;
    int wordAt(int pos, Codificacao c) const;
    double floatAt(int pos) const;

    // Byte k (0 = address byte): the screens that read reply bytes directly.
    int Ler_Byte(int k) const { return byteAt(k); }
    // Byte k + 2 (k = 1 is the first data byte of a function 3 reply): the
    // text-mode link screens and one indication screen.
    int LerByte_Texto(int k) const { return byteAt(k + 2); }
    // Byte k + 3 (k = 0 is the first data byte): the network-master screens, the
    // SOV144 RS485 screen and one loop-display screen.
    int LerByte_Rede(int k) const { return byteAt(k + 3); }
    // Character i of the reply, counted from 1: the text-mode link screens.
    int LerFr(int i) const { return byteAt(i - 1); }

    // Register k from 0, signed: the usual word reader of most screens.
    int Ler_Word(int k) const { return wordAt(3 + 2 * k, Codificacao::Comp2); }
    // Register k from 0, unsigned: the factory-value screens.
    int Ler_Word_Fabrica(int k) const { return wordAt(3 + 2 * k, Codificacao::SemSinal); }
    // Word k of the buffer from byte 0, signed: the event and mass-memory readers.
    int Ler_Word_Memoria(int k) const { return wordAt(2 * k, Codificacao::Comp2); }
    // Word k after the four leading bytes of a record read, signed: the
    // sag/swell and oscillography readers.
    int Ler_Word_Osc(int k) const { return wordAt(4 + 2 * k, Codificacao::Comp2); }
    // Register k counted from 1, unsigned: the network report, test, clock and
    // register-monitor screens.
    int Ler_Word_Base1(int k) const { return wordAt(3 + 2 * (k - 1), Codificacao::SemSinal); }
    // Register k from 0, high byte above 128 losing bit 7: the FAW 30 reader.
    int Ler_Word_Bit7(int k) const { return wordAt(3 + 2 * k, Codificacao::Bit7); }
    // Word k of the buffer from byte 0, high byte above 128 losing bit 7: the
    // modem test window.
    int Ler_Word_Bit7_Modem(int k) const { return wordAt(2 * k, Codificacao::Bit7); }

    // Register k from 0 of a function 3 reply, signed: the sag/swell readers and
    // the oscillography screens.
    int Ler_Fnc03(int k) const { return wordAt(3 + 2 * k, Codificacao::Comp2); }
    // Register k from 0 of a function 3 reply, unsigned: the sag/swell readers
    // (write pointer and event words).
    int Ler_Fnc03_A(int k) const { return wordAt(3 + 2 * k, Codificacao::SemSinal); }
    int Ler_Fnc03_U(int k) const { return wordAt(3 + 2 * k, Codificacao::SemSinal); }
    // Word k counted from 1 after the four leading bytes of a function 65 reply,
    // unsigned: the sag/swell readers' record words.
    int Ler_Word_A(int k) const { return wordAt(4 + 2 * (k - 1), Codificacao::SemSinal); }
    // Word k of a function 67 reply (k = 1 is the first data word), signed: the
    // configuration memory readers.
    int Ler_Word_F67(int k) const { return wordAt(1 + 2 * k, Codificacao::Comp2); }

    // Word k at base + 2k, unsigned: base 5 for one oscillography reader and the
    // test screen (k counted from the second register), base 4 for the other
    // oscillography reader.
    int Ler_UnsInt(int k, int base = 5) const { return wordAt(base + 2 * k, Codificacao::SemSinal); }

    // Register k counted from 1, signed: the usual Ler_Int.
    int Ler_Int(int k) const { return wordAt(3 + 2 * (k - 1), Codificacao::Comp2); }
    // Register k counted from 1, unsigned: the harmonic tables.
    int Ler_Int_Harmonico(int k) const { return wordAt(3 + 2 * (k - 1), Codificacao::SemSinal); }
    // Register k counted from 1, signed, times the scale factor of the channel
    // shown: the waveform screens.
    double Ler_Int_Onda(int k, double scale) const { return Ler_Int(k) * scale; }
    // Word k counted from the second register, signed: the oscillography reader.
    int Ler_Int_Osc(int k) const { return wordAt(5 + 2 * k, Codificacao::Comp2); }

    // Register d from 0, signed: the text-mode link screens.
    int LerWord_Texto(int d) const { return wordAt(3 + 2 * d, Codificacao::Comp2); }
    // The word p bytes after the first data byte, unsigned: the network-master
    // and loop-display screens.
    int LerWord_Rede(int p) const { return wordAt(3 + p, Codificacao::SemSinal); }
    // Register n counted from 1, sign and magnitude: the waveform and spectrum screens.
    int LerWrd(int n) const { return wordAt(3 + 2 * (n - 1), Codificacao::SinalModulo); }

    // Float k counted from 1 of a function 3 or 4 reply (bytes 4k - 1 to 4k + 2):
    // the screens that read IEEE floats from register pairs.
    double Ler_Float(int k) const { return floatAt(4 * k - 1); }

private:
    bool inside(int pos, int count) const;
    const QByteArray& buf_;
};
