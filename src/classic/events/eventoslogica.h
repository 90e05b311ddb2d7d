#pragma once
// The event memory of the classic meters (types 387, 400 and 401), as the
// event readers address it, and what they make of its records. No widgets.
//
// The event memory is a ring of 32768 16-bit words; a record is 4 words: the
// packed time (32 bits, high word first), the event number with the type
// byte, and the value in counts. The pointer (holding register 295) is a word
// address; the record at position k (1..8192) starts k records before it,
// so position 1 is the newest record and 8192 lies a whole ring back.
//
// Requests (the instrument address first, without CRC) and reply lengths:
//   information block  3, 1, 39, 0, n     registers 295.. (n 21: 47 bytes, n 10: 25)
//   scale registers    3, 0, 80, 0, 69    143 bytes
//   event table        67, 3, 0, 0, 122   127 bytes (table byte t at reply byte t + 3)
//   record             65, 6, A hi, A lo, 0, 4   14 bytes (the record at reply bytes 4..11)
//   reset              65, 7              6 bytes
#include "app/scaleset.h"
#include "classic/codvariavel.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace Eventos {

inline constexpr int kPalavrasAnel = 32768;
inline constexpr int kTamRegistro = 4;                            // words per record
inline constexpr int kPosicoes = kPalavrasAnel / kTamRegistro;    // 8192
inline constexpr int kBytesRegistro = 6 + 2 * kTamRegistro;       // 14
inline constexpr int kBytesReset = 6;
inline constexpr int kRegistroInfo = 295;
inline constexpr int kBytesInfo21 = 5 + 2 * 21;                   // 47
inline constexpr int kBytesInfo10 = 5 + 2 * 10;                   // 25
inline constexpr int kBytesTabela = 127;
inline constexpr int kBytesEscala = RegistrosEscala::kBytesResposta;   // 143
inline constexpr int kMaxTabela = 20;   // entries the event table has room for
inline constexpr int kMaxBloco = 19;    // codes 21 registers from 295 carry (297..315)

// ---- requests (address first, no CRC)
QByteArray pedidoInfo(int endereco, int registros);
QByteArray pedidoEscala(int endereco);
QByteArray pedidoTabela(int endereco);
QByteArray pedidoRegistro(int endereco, int palavra, int tamRegistro = kTamRegistro);
QByteArray pedidoReset(int endereco);

// ---- addresses
// The word address of the record at a position, as the position reads take
// it: pointer - position x record length, brought once into 0..32767 from
// above and once from below.
int enderecoRegistro(int ponteiro, long long posicao, int tamRegistro = kTamRegistro);
// The address of the test screen's single-record read: the same difference
// brought into 0..65535, so that every typed position gives a frame. Only
// the position modulo 65536 moves it, so any position gives its address.
int enderecoLeitura(int ponteiro, long long posicao, int tamRegistro = kTamRegistro);
// The position the test screen takes from the number typed in its box: the
// whole part (toward zero) of a number within 10^18 either way; a larger
// number, or an infinity, by its remainder modulo 65536, which gives the
// same record address. Stepping one record from either never overflows.
long long posicaoLeitura(double numero);
inline constexpr long long kPosicaoDigitadaMaxima = 1'000'000'000'000'000'000;   // 10^18
inline constexpr long long kVoltaLeitura = 65536;   // the addresses of the single-record read

// The pointer in an information reply (bytes 3 and 4).
int ponteiro(const QByteArray& resposta);

// ---- packed time
// T = ((((yy x 13 + mo) x 32 + dd) x 25 + hh) x 61 + mi) x 61 + ss, unsigned 32 bits.
struct CodTempoEvento {
    std::uint32_t t = 0;
    int yy = 0, mo = 0, dd = 0, hh = 0, mi = 0, ss = 0;

    static CodTempoEvento decodificar(std::uint32_t t);
    static std::uint32_t codificar(int yy, int mo, int dd, int hh, int mi, int ss);
    // "dd/mm/yy" and "hh:mm:ss", two digits at least, joined by `sep`.
    QString data(const QString& sep = QStringLiteral("/")) const;
    QString hora(const QString& sep = QStringLiteral(":")) const;
};

// ---- one record (reply bytes 4..11 of a record read)
struct RegistroEvento {
    std::uint32_t tempo = 0;
    int evento = 0;    // 1..20 an entry of the event register; 60, 61 power on, off
    int tipo = 0;      // bits 0..3 the kind, 4..6 the output; 255 an empty record
    int valor = 0;     // counts, unsigned 0..65535

    static RegistroEvento daResposta(const QByteArray& resposta);
    bool vazio() const { return tipo == 255; }
};

// ---- event variable list: element k the variable code of entry k + 1
using ListaVarEvento = std::array<std::uint8_t, 41>;
// From the event table reply (127 bytes): the count at reply byte 4, entry e's
// code at reply byte 5 + 6(e - 1); a count above 20 takes 20.
ListaVarEvento listaDaTabela(const QByteArray& resposta);
// From an information reply of 21 registers (47 bytes): the count at reply
// byte 6 (register 296), codes at reply bytes 8, 10, ... (registers 297..);
// a count above 19 takes 19.
ListaVarEvento listaDoBloco(const QByteArray& resposta);

// ---- the scale of the event values
struct EscalaEvento {
    double FtI = 0, FtU = 0, FtUL = 0, FtP = 0;
    int DecI = 0, DecU = 0, DecP = 0;
    QString UnI, UnU, UnP, UnQ, UnS;
};
// The scale read from its reply (143 bytes): register 94 read first as sign
// and magnitude chooses the form of the others. The decimals and the unit
// texts are taken first (an exponent outside the table leaves its texts),
// then the factors in the order FtI, FtU, FtUL, FtP; a factor that is not a
// finite number ends the read there, the ones before it kept. Returns the
// energy field code (register 97) when the read ran to its end.
std::optional<int> LerVar(const QByteArray& resposta, EscalaEvento& escala);

// The selected scale of the last lookup.
struct EscalaAtual {
    double fator = 1;
    int decimais = 0;
    QString unidade;
};
// The raw count: factor 1, no decimals, no unit.
inline EscalaAtual escalaContagem() { return EscalaAtual{}; }
// The mnemonic of a variable code (empty for a code that names nothing), and
// its scale: voltages, currents and powers from the instrument's scale,
// power factors 1/16384 with 3 decimals and frequency 100/16384 with 2 (unit
// one blank), angles 360/16384 with 2 decimals and "Deg ", current demands as
// currents and power demands as PT, QT and ST; energies and unknown codes as
// the raw count.
QString Var_Vnc(int codigo, const EscalaEvento& escala, EscalaAtual& atual);

// ---- texts of a record
// factor x counts with 0..3 decimals in the decimal symbol; none otherwise.
std::optional<QString> textoValor(double valor, int decimais, QChar decimal);
std::optional<QString> textoEvento(int tipo);   // "> Max Normal " ... (13 characters)
std::optional<QString> textoSaida(int tipo);    // " SD N ", " SD 1 ", " SD 2 "
std::optional<QString> textoEnergia(int evento);   // 60 energized, 61 de-energized
inline const QString kSemEvento = QStringLiteral("Não Possui Evento");

// Upper-case hexadecimal without leading zeros.
QString hex(long long v);

// What the decoding of one record needs from its screen.
struct Decodificacao {
    const ListaVarEvento& lista;
    const EscalaEvento& escala;
    EscalaAtual& atual;
    QChar decimal;
};

// The CSV header fields and the fields of one record's row (each to be
// followed by the list separator). Fields that do not apply are absent.
QStringList cabecalhoCsv();
QStringList camposCsv(int endereco, const RegistroEvento& r, const Decodificacao& d);

// The view line of one record: its address in hexadecimal, " - ", a tab and
// the decoded items separated by tabs.
QString linhaVisao(int endereco, const RegistroEvento& r, const Decodificacao& d);

// "Ler Mm_Ev" in "Dec" and "HEX": the address, " - ", a tab, then each record
// byte (reply bytes 4..11) as three decimal or two hexadecimal digits, ", "
// and a tab.
QString linhaBytes(int endereco, const QByteArray& resposta, bool hexadecimal);

// ---- the dump file (".evn")
inline constexpr int kBufInfo = 351;   // 0..24 info, 30..172 scale, 200..326 table
inline constexpr int kInfoScale = 30;
inline constexpr int kInfoTabela = 200;
inline constexpr int kLinhasInfo = 25;
// One line of 14 byte values in zones of 14 columns.
QString linhaDump(const QByteArray& bytes14);
// The whole file: 25 lines of the information buffer, then `linhasRegistros`
// lines of the record replies (zero-filled beyond what they hold).
QStringList linhasDump(const QByteArray& bufInfo, const QByteArray& bufFlash, int linhasRegistros);

// The number a box's text begins with ("." the decimal point, blanks
// ignored); 0 for a text that does not begin with a number.
double numeroDigitado(const QString& texto);

} // namespace Eventos
