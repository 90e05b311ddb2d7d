#pragma once
// What the targets of the reply decoders share: replies of exactly the length
// the screen waits for, built from the input, each in a buffer of that exact
// size (so that a read past its end is a sanitizer report), and whether the
// link would take them.
//
// Input of every reply target: byte 0 chooses what is read (the target's own
// table), byte 1 how the replies stand, two bits each, the first reply's in
// bits 0-1, the next one's in bits 2-3, and so on (bit 0: the request's
// address and function, bit 1: a good CRC; otherwise both as the input has
// them); the rest are the replies' bytes one after the other, each from its
// address on, cut to the length waited for and the last padded with zeros.
#include "fuzzsupport.h"
#include "link/frame.h"
#include "link/resposta.h"

#include <memory>
#include <optional>
#include <vector>

namespace fuzz {

class Resposta {
public:
    Resposta(const QByteArray& pedido, int n, unsigned modo, const unsigned char* dados, size_t tamanho)
        : buf_(new char[size_t(qMax(n, 1))])
    {
        for (int i = 0; i < n; ++i)
            buf_[size_t(i)] = size_t(i) < tamanho ? char(dados[i]) : '\0';
        if ((modo & 1) && n >= 2 && pedido.size() >= 2) {
            buf_[0] = pedido[0];
            buf_[1] = pedido[1];
        }
        if ((modo & 2) && n >= 3) {
            const std::uint16_t c = crc16(QByteArray::fromRawData(buf_.get(), n), 0, n - 2);
            buf_[size_t(n - 2)] = char(c & 0xFF);
            buf_[size_t(n - 1)] = char(c >> 8);
        }
        bytes_ = QByteArray::fromRawData(buf_.get(), n);
        aceita_ = respostaAceita(pedido, bytes_, n);
    }
    Resposta(const Resposta&) = delete;
    Resposta& operator=(const Resposta&) = delete;

    // The reply; it refers to the buffer and lives as long as this object.
    const QByteArray& bytes() const { return bytes_; }
    // True when the link hands this reply over to the screen.
    bool aceita() const { return aceita_; }

private:
    std::unique_ptr<char[]> buf_;
    QByteArray bytes_;
    bool aceita_ = false;
};

class Entrada {
public:
    Entrada(const unsigned char* data, size_t size)
        : valida_(size >= 2), escolha_(valida_ ? data[0] : 0), modo_(valida_ ? data[1] : 0),
          dados_(valida_ ? data + 2 : data), resto_(valida_ ? size - 2 : 0)
    {
    }

    bool valida() const { return valida_; }
    unsigned char escolha() const { return escolha_; }

    // The next reply to a request (address first, no CRC) when n bytes are
    // waited for. It lives as long as this object.
    const Resposta& resposta(const QByteArray& pedido, int n)
    {
        const unsigned modo = unsigned(modo_) >> (2 * (respostas_.size() % 4));
        respostas_.push_back(std::make_unique<Resposta>(pedido, n, modo, dados_, resto_));
        const size_t usados = qMin(resto_, size_t(qMax(n, 0)));
        dados_ += usados;
        resto_ -= usados;
        return *respostas_.back();
    }

    // One exchange as the readers make it: the request text, the reply
    // length; the reply when the link takes it.
    std::optional<QByteArray> troca(const QString& texto, int n)
    {
        const auto pedido = TextoQuadro::parse(texto);
        if (!pedido)
            return std::nullopt;
        const Resposta& r = resposta(*pedido, n);
        return r.aceita() ? std::optional<QByteArray>(r.bytes()) : std::nullopt;
    }

private:
    bool valida_;
    unsigned char escolha_;
    unsigned char modo_;
    const unsigned char* dados_;
    size_t resto_;
    std::vector<std::unique_ptr<Resposta>> respostas_;
};

} // namespace fuzz
