#pragma once
// The holding-register monitor's columns and its settings file
// "CnfMbt_02.dat" (first register and register count, one line of two quoted
// texts).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

namespace monitor {

constexpr int kPorColuna = 10;
constexpr int kColunas = 4;

// Register numbers R .. R + N - 1 (at most 40), ten a column, each with at
// least two digits.
std::array<QStringList, kColunas> registros(int r, int n);
// Words 1 .. N of a register read reply (at most 40), ten a column, signed
// (two's complement) or unsigned, each with at least two digits.
std::array<QStringList, kColunas> valores(const QByteArray& resposta, int n, bool comSinal);

// The settings file: the two texts as read (a number of 0 or less as "1");
// nullopt when the file is missing, short, or a field is not a number.
std::optional<std::pair<QString, QString>> lerAjustes(const QString& caminho);
bool gravarAjustes(const QString& caminho, const QString& registro, const QString& quantidade,
                   QString* erro = nullptr);

} // namespace monitor
