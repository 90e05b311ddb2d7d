#pragma once
// The one-setting screens of the classic instruments: each changes one byte of
// the configuration memory together with its working copy in RAM. Five
// screens share one design; this table holds what sets them apart.
//
// Three show the value that the configuration image holds (display language,
// fault summary, local configuration); two read the value from the instrument
// itself (generation or consumption, data-word format) and keep it to
// themselves.
#include "app/configimage.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace UmaConfig {

struct Opcao {
    const char* legenda;   // caption at design
    const char* chave;     // key of the caption at load; nullptr: the design caption stays
    int valor;             // the setting's value
    int byteRam;           // the byte written to RAM
};

struct Membro {
    const char* tela;           // the screen's name
    const char* titulo;         // window caption at design
    const char* chaveTitulo;    // its key at load, or nullptr
    const char* quadro;         // caption of Frame1 at design
    const char* chaveQuadro;    // its key at load, or nullptr
    std::vector<Opcao> opcoes;
    // The image field that holds the setting; nullptr when the screen reads the
    // setting from the instrument and holds it itself.
    Valor ConfigImage::* variavel;
    int enderecoEe;             // configuration-memory address (below 256)
    int enderecoRam;            // RAM address of the working copy
    int pausaEeMs;              // pause after the configuration-memory frame
    bool desabilitaPrincipal;   // the main window is disabled while it is open
    bool temLerCfg;             // has the "Ler cfg" button
    bool pedeSenha;             // Configure needs the factory or configuration access word

    bool leDoInstrumento() const { return variavel == nullptr; }
};

// The members, by screen.
const Membro& idioma();        // frmCfId
const Membro& resumoFalha();   // frmRsFlh
const Membro& configLocal();   // frmCfLc
const Membro& geracaoConsumo();// frmGrCn
const Membro& formatoWord();   // FrmWrd

// The pause after the RAM frame, before the screen closes.
inline constexpr int kPausaRamMs = 100;
// Reply time-out of the address query and of the read.
inline constexpr int kTiqueMs = 100;
// Reply length of the one-byte read.
inline constexpr int kBytesLeitura = 6;

// The frames, CRC included, for the instrument at address a; empty where no
// byte holds it (byteEndereco).
QByteArray quadroEe(const Membro& m, long long a, int valor);       // [a, 69, 0, E, 0, 1, v]
QByteArray quadroRam(const Membro& m, long long a, int byteRam);    // [a, 68, H, L, 0, 1, r]
QByteArray quadroLeitura(const Membro& m, long long a);             // [a, 67, 0, E, 0, 1]

// The value in a 6-byte reply to quadroLeitura.
inline int valorLido(const QByteArray& resposta) { return std::uint8_t(resposta.at(3)); }

// The option whose value v is; -1 for none.
int indiceDoValor(const Membro& m, double v);

} // namespace UmaConfig
