/*
 * Sets up the shared 1 KB serial screen for the KAV SA through a profile. The profile gives the
 * baud list, the address and pause rules, the record size, the decoder and the frame builder for
 * the 4-byte record.
 */
#include "kavsa/config/frmkavcnfsr.h"

#include "common/mapaee1k.h"

namespace {
// The record bytes are baud code, format code, then the address high byte and low byte, so address
// 300 becomes 1, 44. They are written at the port's register with function 70.
QByteArray escrita(int a, const SerialRoq300::Porta& p, const SerialRoq300::Registro& r)
{
    QByteArray dados;
    for (int b : {r.baud, r.formato, r.endereco >> 8, r.endereco & 0xFF})
        dados.append(char(std::uint8_t(b)));
    return MapaEe1K::escrita(a, p.registro, dados, 0, MapaEe1K::kEscrita70);
}

PerfilSerial1K perfil()
{
    PerfilSerial1K p;
    p.nome = "frmKAVCnfSr";
    p.frameBaud = "Frame2";
    p.frameByte = "Frame3";
    p.bauds = {"600", "1200", "2400", "4800", "9600", "19200", "38400"};
    p.codigoPrimeiraOpcao = 1;
    p.primeiraBaudVisivel = 4;
    p.endereco = PerfilSerial1K::Endereco::UmNoRS232;
    p.bytes = 4;
    p.caixaNoErroCRC = true;
    p.enderecoLidoNoEstado = true;
    p.caixa = PerfilSerial1K::Caixa::NumeroInicial;
    p.escolhaSemLeitura = true;
    p.pausa = PerfilSerial1K::Pausa::DesdeEnvio;
    p.decodificar = SerialRoq300::decodificar;
    p.escrita = escrita;
    return p;
}
} // namespace

frmKAVCnfSr::frmKAVCnfSr(ProgramState& st) : TelaSerial1K(st, perfil())
{
    // The members point at the base screen's baud and byte group boxes.
    Frame2 = frameBaud();
    Frame3 = frameByte();
}
