// Names and target paths as SWF 4 code reads them. Flash 4 had no objects:
// a target is a slash path of clip names, a variable is "path:name", and a
// clip is never the value of a variable. Later movies added dots, _root,
// this and the scope chain; code of a SWF 4 movie keeps the old grammar.

#include "activation.h"
#include "clip_object.h"
#include "vm.h"

namespace swf::avm1 {

namespace {

// "_levelN" and its Flash 4 spelling "_flashN" start a path at a level.
int levelPrefix(const QString& path) {
    const int level = levelInName(path, false);
    if (level >= 0) return level;
    if (!path.startsWith(QStringLiteral("_flash"), Qt::CaseInsensitive)) return -1;
    return levelInName(QStringLiteral("_level") + path.mid(6), false);
}

}  // namespace

Object* Activation::resolvePathSwf4(Object* start, const QString& path) {
    if (path.isEmpty()) return start;
    ClipObject* clip = start ? start->asClip() : nullptr;
    if (!clip) clip = targetOrRoot();
    if (!clip) return nullptr;
    const qsizetype n = path.size();
    qsizetype i = 0;
    if (path[0] == u'/') {
        clip = clip->rootClip(vm_);
        i = 1;
    } else if (const int level = levelPrefix(path); level >= 0) {
        // Whatever follows the level number up to the next slash is skipped
        // ("_level0:a" and "_level0..." are the level itself).
        clip = vm_.level(level);
        const qsizetype slash = path.indexOf(u'/');
        i = slash < 0 ? n : slash + 1;
    }
    // Only '/' separates names: ':' and '.' are part of a clip's name here,
    // and an empty name inside the path leads nowhere (a final '/' is fine).
    while (clip && i < n) {
        qsizetype j = path.indexOf(u'/', i);
        if (j < 0) j = n;
        const QString name = path.mid(i, j - i);
        i = j + 1;
        if (name.isEmpty()) return nullptr;
        clip = name == QStringLiteral("..") ? clip->parentClip() : clip->childByName(vm_, name);
    }
    return clip;
}

Object* Activation::variableHolderSwf4(const QString& name, QString& var) {
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon < 0) {
        var = name;
        return targetOrRoot();
    }
    var = name.mid(colon + 1);
    // ":x" has no path to start from.
    if (colon == 0) return nullptr;
    return resolvePathSwf4(targetOrRoot(), name.left(colon));
}

Value Activation::getVariableSwf4(const QString& name) {
    QString var;
    Object* holder = variableHolderSwf4(name, var);
    if (!holder) return Value();
    Value v = holder->get(vm_, var);
    // A clip is no value in SWF 4: names of instances, "_root" and slash
    // paths read as undefined.
    if (Object* o = v.asObject(); o && o->asClip()) return Value();
    return v;
}

void Activation::setVariableSwf4(const QString& name, const Value& v) {
    QString var;
    if (Object* holder = variableHolderSwf4(name, var)) holder->set(vm_, var, v);
}

}  // namespace swf::avm1
