#pragma once
// The frame memory files of the frame tools: one line of N quoted texts, one
// per text box of the tool, in a fixed order, kept in the start directory.
//
// Reading is all or nothing: a file that is missing, unreadable or holds
// fewer than N items changes no box. Items after the N-th are ignored. The
// file is written whole (a failed write leaves the old file as it was).
#include <QString>
#include <QStringList>
#include <optional>

namespace FrameMemoryFile {

// The N texts of the file, or nullopt when it cannot give all of them.
std::optional<QStringList> ler(const QString& caminho, int n);

// Writes the texts as one line of quoted items.
bool gravar(const QString& caminho, const QStringList& textos, QString* erro = nullptr);

} // namespace FrameMemoryFile
