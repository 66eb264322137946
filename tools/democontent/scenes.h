#pragma once
// The animated scenes behind the song movies, one per 画面 value.

#include "scene_kit.h"

#include <QString>
#include <QStringList>

namespace democontent {

QStringList sceneNames();
// Defines the scene's characters in `kit` and adds its actors at depths from
// 1 up. `seconds` is the song's length, for motions that cross the stage once.
// Throws std::runtime_error for an unknown scene.
swfw::Rgba buildScene(SceneKit& kit, const QString& scene, double seconds);

}  // namespace democontent
