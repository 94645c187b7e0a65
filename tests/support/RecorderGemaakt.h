#pragma once

#include "recording/GespreksRecorder.h"

#include <QDebug>

// The recorder that was made; nothing, with the reason in the test's output,
// when making it failed.
inline std::unique_ptr<GespreksRecorder> gemaakt(GespreksRecorder::Gemaakt uitkomst)
{
    if (auto* fout = std::get_if<GespreksRecorder::Fout>(&uitkomst)) {
        qWarning() << "creation failed:" << fout->tekst();
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<GespreksRecorder>>(uitkomst));
}
