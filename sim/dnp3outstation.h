#pragma once
// A simulated DNP3 outstation on the same line as the simulated instruments:
// it answers link frames (start bytes 05 64) addressed to it whose CRCs are
// right by the DNP3 link layer (CRC-16/DNP over the header and over each
// block of up to 16 user-data bytes).
//   - link status request (function 9): the 10-byte link status frame;
//   - unconfirmed user data (function 4) carrying an application read of
//     analog inputs (object 30, variation 1, qualifier 1, start and stop
//     index): a response with each point as flag 01 and its 32-bit value,
//     low byte first. For one point that is a frame of 31 bytes with the
//     value's low bytes at positions 23 and 24.
// Anything else gets no reply. Every frame the outstation took is recorded.
#include "sim/bus.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class SimDnp3Outstation {
public:
    explicit SimDnp3Outstation(std::uint16_t endereco = 1) : endereco_(endereco) {}

    // Puts the outstation on the bus's line.
    void ligar(SimBus& bus);
    // Answers one frame; false when it is no DNP3 frame for this outstation.
    bool atender(const QByteArray& pedido, ReplyPlan& plano);

    std::uint16_t endereco() const { return endereco_; }
    // The value of analog point i (0x1234 unless set).
    std::int32_t valor(int i) const;
    void setValor(int i, std::int32_t v) { valores_[i] = v; }
    void setValorPadrao(std::int32_t v) { padrao_ = v; }
    // Silence before the reply, on top of the line's 1 ms turnaround.
    void setAtrasoMs(int ms) { atrasoMs_ = ms; }
    // Unplugged while this says so (checked for every frame).
    void setMudo(std::function<bool()> mudo) { mudo_ = std::move(mudo); }
    // The frames taken, CRCs included.
    const std::vector<QByteArray>& pedidos() const { return pedidos_; }

    // CRC-16/DNP of a block: reflected polynomial 0xA6BC, preset 0,
    // complemented.
    static std::uint16_t crc(const QByteArray& bytes);
    // A link frame: header (length from the user data), its CRC, and the user
    // data in blocks of 16 bytes each followed by its CRC.
    static QByteArray quadro(std::uint8_t controle, std::uint16_t destino, std::uint16_t origem,
                             const QByteArray& dados);
    // The user data of a frame with right CRCs; nullopt when a CRC is wrong.
    static std::optional<QByteArray> dadosDe(const QByteArray& quadro);

private:
    std::uint16_t endereco_;
    std::map<int, std::int32_t> valores_;
    std::int32_t padrao_ = 0x1234;
    int atrasoMs_ = 0;
    std::function<bool()> mudo_;
    std::vector<QByteArray> pedidos_;
};
