/*
 * Fills the serial profile of the ROQ300 RS485 screen. TelaSerial1K does the reading, checking and
 * writing from that profile, and the constructor only exposes its two frames.
 */
#include "roq300/config/frmroq300cnfsr.h"

namespace {
PerfilSerial1K perfil()
{
    PerfilSerial1K p;
    p.nome = "frmROQ300CnfSr";
    p.frameBaud = "Frame1";
    p.frameByte = "Frame2";
    p.bauds = {"600", "1200", "2400", "4800", "9600", "19200", "38400"};
    p.codigoPrimeiraOpcao = 1;
    // 600 to 4800 are never offered, 38400 only on port 1 (at load).
    p.primeiraBaudVisivel = 4;
    p.marcaOcultas = true;
    p.baudMaisAltaPelaPorta = true;
    p.portaDoMenu = true;
    p.endereco = PerfilSerial1K::Endereco::Consulta;
    p.bytes = 4;
    p.enderecoComEspaco = true;
    p.caixa = PerfilSerial1K::Caixa::Inteira;
    p.ackNaPausa = true;
    p.pausa = PerfilSerial1K::Pausa::DesdeEnvio;
    // Decoding and frame building come from SerialRoq300, so the record layout lives there.
    p.decodificar = SerialRoq300::decodificar;
    p.escrita = SerialRoq300::escrita;
    return p;
}
} // namespace

frmROQ300CnfSr::frmROQ300CnfSr(ProgramState& st) : TelaSerial1K(st, perfil())
{
    Frame1 = frameBaud();
    Frame2 = frameByte();
}
