// Dispatch, control flow and the timeline actions.

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "activation.h"
#include "clip_object.h"
#include "function_object.h"
#include "number_conv.h"
#include "scope.h"
#include "vm.h"

namespace swf::avm1 {

bool Activation::execute(std::uint8_t op, Flow& flow, int, int) {
    switch (op) {
    case 0x04: actionNextFrame(); break;
    case 0x05: actionPrevFrame(); break;
    case 0x06: actionPlay(); break;
    case 0x07: actionStop(); break;
    case 0x08: actionToggleQuality(); break;
    case 0x09: actionStopSounds(); break;
    case 0x0A: actionAdd(); break;
    case 0x0B: actionSubtract(); break;
    case 0x0C: actionMultiply(); break;
    case 0x0D: actionDivide(); break;
    case 0x0E: actionEquals(); break;
    case 0x0F: actionLess(); break;
    case 0x10: actionAnd(); break;
    case 0x11: actionOr(); break;
    case 0x12: actionNot(); break;
    case 0x13: actionStringEquals(); break;
    case 0x14: actionStringLength(false); break;
    case 0x15: actionStringExtract(false); break;
    case 0x17: actionPop(); break;
    case 0x18: actionToInteger(); break;
    case 0x1C: actionGetVariable(); break;
    case 0x1D: actionSetVariable(); break;
    case 0x20: actionSetTarget2(); break;
    case 0x21: actionStringAdd(); break;
    case 0x22: actionGetProperty(); break;
    case 0x23: actionSetProperty(); break;
    case 0x24: actionCloneSprite(); break;
    case 0x25: actionRemoveSprite(); break;
    case 0x26: actionTrace(); break;
    case 0x27: actionStartDrag(); break;
    case 0x28: actionEndDrag(); break;
    case 0x29: actionStringLess(); break;
    case 0x2A: actionThrow(); break;
    case 0x2B: actionCastOp(); break;
    case 0x2C: actionImplementsOp(); break;
    case 0x30: actionRandomNumber(); break;
    case 0x31: actionStringLength(true); break;
    case 0x32: actionCharToAscii(false); break;
    case 0x33: actionAsciiToChar(false); break;
    case 0x34: actionGetTime(); break;
    case 0x35: actionStringExtract(true); break;
    case 0x36: actionCharToAscii(true); break;
    case 0x37: actionAsciiToChar(true); break;
    case 0x3A: actionDelete(); break;
    case 0x3B: actionDelete2(); break;
    case 0x3C: actionDefineLocal(); break;
    case 0x3D: actionCallFunction(); stopIfBaseGone(flow); break;
    case 0x3E: actionReturn(flow); break;
    case 0x3F: actionModulo(); break;
    case 0x40: actionNewObject(); break;
    case 0x41: actionDefineLocal2(); break;
    case 0x42: actionInitArray(); break;
    case 0x43: actionInitObject(); break;
    case 0x44: actionTypeOf(); break;
    case 0x45: actionTargetPath(); break;
    case 0x46: actionEnumerate(false); break;
    case 0x47: actionAdd2(); break;
    case 0x48: actionLess2(); break;
    case 0x49: actionEquals2(); break;
    case 0x4A: actionToNumber(); break;
    case 0x4B: actionToString(); break;
    case 0x4C: actionPushDuplicate(); break;
    case 0x4D: actionStackSwap(); break;
    case 0x4E: actionGetMember(); break;
    case 0x4F: actionSetMember(); break;
    case 0x50: actionIncrement(1); break;
    case 0x51: actionIncrement(-1); break;
    case 0x52: actionCallMethod(); stopIfBaseGone(flow); break;
    case 0x53: actionNewMethod(); break;
    case 0x54: actionInstanceOf(); break;
    case 0x55: actionEnumerate(true); break;
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x63:
    case 0x64:
    case 0x65: actionBitOp(op); break;
    case 0x66: actionStrictEquals(); break;
    case 0x67: actionGreater(); break;
    case 0x68: actionStringGreater(); break;
    case 0x69: actionExtends(); break;
    case 0x81: actionGotoFrame(); break;
    case 0x83: actionGetUrl(); break;
    case 0x87: actionStoreRegister(); break;
    case 0x88: actionConstantPool(); break;
    case 0x8A: actionWaitForFrame(flow); break;
    case 0x8B: actionSetTarget(); break;
    case 0x8C: actionGoToLabel(); break;
    case 0x8D: actionWaitForFrame2(flow); break;
    case 0x8E: actionDefineFunction(true); flow.pc = next_; break;
    case 0x8F: actionTry(flow); break;
    case 0x94: actionWith(flow); break;
    case 0x96: actionPush(); break;
    case 0x99: actionJump(flow); break;
    case 0x9A: actionGetUrl2(); break;
    case 0x9B: actionDefineFunction(false); flow.pc = next_; break;
    case 0x9D: actionIf(flow); break;
    case 0x9E: actionCall(); stopIfBaseGone(flow); break;
    case 0x9F: actionGotoFrame2(); break;
    default: return false;
    }
    return true;
}

// ------------------------------------------------------------ control flow

void Activation::actionJump(Flow& flow) {
    const auto offset = static_cast<std::int16_t>(u16(0));
    flow.pc = next_ + offset;
}

void Activation::actionIf(Flow& flow) {
    const auto offset = static_cast<std::int16_t>(u16(0));
    const int target = next_ + offset;
    if (vm_.toBoolean(pop())) flow.pc = target;
}

void Activation::actionReturn(Flow& flow) {
    returnValue_ = pop();
    flow.returned = true;
}

void Activation::actionWith(Flow& flow) {
    const int size = u16(0);
    const int blockStart = next_;
    const int blockEnd = std::min(size_, blockStart + size);
    const Value v = pop();
    Object* o = vm_.toObject(v);
    Scope* saved = scope_;
    if (o) {
        // The player keeps at most 16 with-scopes stacked in one action list
        // or function body from SWF 6 on, 8 before. A With that would go past
        // that skips its whole block, as if it were not there.
        const int maxDepth = swfVersion() >= 6 ? 16 : 8;
        int depth = 0;
        for (Scope* s = scope_; s && s->kind() == Scope::Kind::With; s = s->parent()) ++depth;
        if (depth >= maxDepth) {
            flow.pc = blockEnd;
            return;
        }
        scope_ = vm_.heap().make<Scope>(Scope::Kind::With, o, scope_);
    }
    Flow inner;
    try {
        inner = runBlock(blockStart, blockEnd);
    } catch (...) {
        scope_ = saved;
        throw;
    }
    scope_ = saved;
    flow = inner;
}

void Activation::actionTry(Flow& flow) {
    const std::uint8_t flags = u8(0);
    const int trySize = u16(1);
    const int catchSize = u16(3);
    const int finallySize = u16(5);
    const bool catchInRegister = flags & 4;
    QString catchName;
    int catchRegister = -1;
    if (catchInRegister) {
        catchRegister = u8(7);
    } else {
        int off = 7;
        catchName = str(off);
    }
    const bool hasCatch = flags & 1;
    const bool hasFinally = flags & 2;
    const int tryStart = next_;
    const int catchStart = std::min(size_, tryStart + trySize);
    const int finallyStart = std::min(size_, catchStart + catchSize);
    const int end = std::min(size_, finallyStart + finallySize);

    Flow result{false, catchStart};
    bool pending = false;
    Value pendingValue;
    // A throw drops what the try block left on the stack.
    const std::size_t depth = stack_.size();
    try {
        result = runBlock(tryStart, catchStart);
    } catch (ScriptException& e) {
        if (stack_.size() > depth) stack_.resize(depth);
        if (hasCatch) {
            if (catchInRegister) {
                if (Value* slot = reg(catchRegister)) *slot = e.value;
            } else {
                defineLocal(catchName, e.value, false);
            }
            try {
                result = runBlock(catchStart, finallyStart);
            } catch (ScriptException& e2) {
                pending = true;
                pendingValue = e2.value;
            }
        } else {
            pending = true;
            pendingValue = e.value;
        }
    }
    if (hasFinally) {
        const Flow fin = runBlock(finallyStart, end);
        // A return or jump out of the finally block replaces what came before.
        if (fin.returned || fin.pc != end) {
            flow = fin;
            return;
        }
    }
    if (pending) throw ScriptException{pendingValue};
    if (result.returned) {
        flow = result;
        return;
    }
    if (result.pc == catchStart || result.pc == finallyStart || result.pc == end) {
        flow.pc = end;
    } else {
        flow.pc = result.pc;
    }
}

void Activation::actionThrow() { throw ScriptException{pop()}; }

// ---------------------------------------------------------- timeline actions

void Activation::actionNextFrame() {
    if (ClipObject* c = targetOrRoot(); c && targetValid_) c->nextFrame();
}

void Activation::actionPrevFrame() {
    if (ClipObject* c = targetOrRoot(); c && targetValid_) c->prevFrame();
}

void Activation::actionPlay() {
    if (ClipObject* c = targetOrRoot(); c && targetValid_) c->play();
}

void Activation::actionStop() {
    if (ClipObject* c = targetOrRoot(); c && targetValid_) c->stop();
}

void Activation::actionToggleQuality() {}

void Activation::actionStopSounds() { vm_.fsCommand(QStringLiteral("__stopSounds"), QString()); }

void Activation::actionGotoFrame() {
    // GotoFrame carries a 0-based frame and leaves the clip stopped there.
    const int frame = u16(0);
    if (ClipObject* c = targetOrRoot(); c && targetValid_) c->gotoFrame(frame + 1, false);
}

void Activation::actionGoToLabel() {
    int off = 0;
    const QString label = str(off);
    if (ClipObject* c = targetOrRoot(); c && targetValid_) c->gotoLabel(label, false);
}

void Activation::actionGotoFrame2() {
    const std::uint8_t flags = u8(0);
    const bool play = flags & 1;
    const int bias = (flags & 2) ? u16(1) : 0;
    const Value frame = pop();
    ClipObject* clip = targetOrRoot();
    if (!targetValid_) return;
    if (frame.isString()) {
        QString s = frame.asString();
        clip = frameTarget(clip, s);
        if (!clip) return;
        gotoFrameValue(vm_, clip, Value(s), play, bias);
        return;
    }
    gotoFrameValue(vm_, clip, frame, play, bias);
}

ClipObject* Activation::frameTarget(ClipObject* from, QString& frame) {
    // "path:frame" names a frame of the clip at the path; what follows the
    // right-most ':' is a label or a frame number written as text.
    const qsizetype colon = frame.lastIndexOf(u':');
    if (colon < 0) return from;
    Object* o = resolvePath(from, frame.left(colon));
    frame = frame.mid(colon + 1);
    return o ? o->asClip() : nullptr;
}

// Movies play from memory, complete: every frame the format can hold (16000,
// 0-based index 0..16000 as the player counts) is there, and one past that
// never arrives, so its actions are skipped.
namespace {
constexpr int kLastLoadableFrame = 16000;
}

int Activation::skipActions(int pc, int count) const {
    for (int i = 0; i < count && pc < size_ && bytes_[pc] != 0; ++i) {
        const std::uint8_t op = bytes_[pc];
        pc += (op >= 0x80 && pc + 3 <= size_) ? 3 + (bytes_[pc + 1] | (bytes_[pc + 2] << 8)) : 1;
    }
    return std::min(pc, size_);
}

void Activation::actionWaitForFrame(Flow& flow) {
    const int frame = u16(0);
    const int skip = u8(2);
    if (frame > kLastLoadableFrame) flow.pc = skipActions(next_, skip);
}

void Activation::actionWaitForFrame2(Flow& flow) {
    const Value frame = pop();
    const int skip = u8(0);
    // The frame is a 1-based number as GotoFrame2 takes it; the player makes
    // the index in 32-bit arithmetic, so 2^31 wraps round to a huge index
    // and 2^31 + 1 to a negative one. A label, a fraction or NaN names no
    // frame past the end, so it counts as loaded.
    if (frame.isObject() || frame.isNullish()) return;
    const double n = vm_.toNumber(frame);
    if (!std::isfinite(n) || n != std::trunc(n)) return;
    const auto index = static_cast<std::int32_t>(toUint32(n) - 1u);
    if (index > kLastLoadableFrame) flow.pc = skipActions(next_, skip);
}

void Activation::actionSetTarget() {
    int off = 0;
    setTargetByPath(str(off));
}

// tellTarget by text: resolved from the clip the code belongs to. Nothing is
// found from a clip that already left the stage.
void Activation::setTargetByPath(const QString& path) {
    if (path.isEmpty()) {
        setTarget(base_);
        return;
    }
    if (base_ && base_->removed()) {
        setTarget(nullptr);
        return;
    }
    Object* o = resolvePath(base_ ? static_cast<Object*>(base_) : vm_.root(), path);
    setTarget(o ? o->asClip() : nullptr);
}

void Activation::actionSetTarget2() {
    const Value v = pop();
    // A clip value names its clip by its path, so two clips of one name both
    // lead to the first of them; any other value is converted to text
    // (undefined is "" before SWF 7, back to the base clip; "undefined" after).
    if (Object* o = v.asObject(); o && o->asClip()) {
        setTargetByPath(o->asClip()->targetPath());
        return;
    }
    setTargetByPath(vm_.toString(v));
}

void Activation::actionGetUrl() {
    int off = 0;
    const QString url = str(off);
    const QString target = str(off);
    if (url.startsWith(QStringLiteral("FSCommand:"), Qt::CaseInsensitive)) {
        vm_.fsCommand(url.mid(10), target);
        return;
    }
    // Flash 3 style loadMovieNum: a "_levelN" window is a level of this player.
    if (target.startsWith(QStringLiteral("_level"), Qt::CaseInsensitive) && vm_.host().loadMovie) {
        vm_.host().loadMovie(Value(target), url, nullptr);
        return;
    }
    vm_.fsCommand(QStringLiteral("__getURL"), url + u'\n' + target);
}

void Activation::actionGetUrl2() {
    const std::uint8_t flags = u8(0);
    const Value target = pop();
    const QString url = popString();
    if (url.startsWith(QStringLiteral("FSCommand:"), Qt::CaseInsensitive)) {
        vm_.fsCommand(url.mid(10), vm_.toString(target));
        return;
    }
    // 0x40: load into a clip or level rather than a browser window; 0x80:
    // load variables. There is no network, so the host only records them.
    const bool loadTarget = flags & 0x40;
    const bool loadVariables = flags & 0x80;
    // loadMovieNum compiles to a "_levelN" window without the 0x40 flag: a
    // level of this player, as with GetURL.
    const bool levelWindow = !loadTarget && !loadVariables && target.isString() &&
                             target.asString().startsWith(QStringLiteral("_level"), Qt::CaseInsensitive);
    if ((loadTarget || levelWindow) && !loadVariables && vm_.host().loadMovie) {
        // loadMovie / unloadMovie (an empty url) into a clip or a level.
        vm_.host().loadMovie(target, url, nullptr);
        return;
    }
    if (loadVariables && vm_.host().loadVariables) {
        // loadVariables / loadVariablesNum (a "_levelN" target).
        vm_.host().loadVariables(target, url);
        return;
    }
    QString targetText;
    if (ClipObject* c = target.asObject() ? target.asObject()->asClip() : nullptr) {
        targetText = c->targetPath();
    } else {
        targetText = vm_.toString(target);
    }
    const QString kind = loadVariables ? QStringLiteral("__loadVariables")
                         : loadTarget  ? QStringLiteral("__loadMovie")
                                       : QStringLiteral("__getURL");
    vm_.fsCommand(kind, url + u'\n' + targetText);
}

void Activation::actionCall() {
    const Value frame = pop();
    ClipObject* clip = targetOrRoot();
    QString s = vm_.toString(frame);
    const int colon = s.lastIndexOf(u':');
    if (colon >= 0) {
        Object* o = resolvePath(clip, s.left(colon));
        clip = o ? o->asClip() : nullptr;
        s = s.mid(colon + 1);
    }
    if (!clip) return;
    bool ok = false;
    int f = swf::avm1::toInt32(s.toDouble(&ok));
    if (!ok) f = clip->frameOfLabel(s);
    if (f <= 0) return;
    for (const ActionCodePtr& code : clip->frameScripts(f)) {
        Scope* scope = vm_.heap().make<Scope>(Scope::Kind::Target, clip, vm_.globalScope());
        Activation act(vm_, code, scope, Value(clip), clip);
        act.run(0, static_cast<int>(code->bytes.size()), code->entry);
    }
}

void Activation::actionGetTime() { push(Value(std::floor(vm_.timerMs()))); }

void Activation::actionRandomNumber() {
    const double max = popNumber();
    const std::int32_t m = swf::avm1::toInt32(max);
    if (m <= 0) {
        push(Value(0));
        return;
    }
    std::uniform_int_distribution<std::int32_t> dist(0, m - 1);
    push(Value(dist(vm_.random())));
}

void Activation::actionTrace() {
    const Value v = pop();
    // trace() prints undefined by name even where ToString gives "".
    if (v.isUndefined()) {
        vm_.trace(QStringLiteral("undefined"));
        return;
    }
    QString text;
    try {
        text = vm_.toString(v);
    } catch (ScriptException&) {
        // A toString that throws still leaves a line, the type name the
        // player prints for an object without text, before the throw goes on.
        Object* o = v.asObject();
        const bool isFunction = o && o->asFunction();
        vm_.trace(isFunction ? QStringLiteral("[type Function]") : QStringLiteral("[type Object]"));
        throw;
    }
    vm_.trace(text);
}

void Activation::actionStartDrag() {
    ClipObject* clip = clipFromValue(pop());
    DragOptions opts;
    opts.lockCenter = vm_.toBoolean(pop());
    opts.constrained = vm_.toBoolean(pop());
    if (opts.constrained) {
        const double y2 = popNumber();
        const double x2 = popNumber();
        const double y1 = popNumber();
        const double x1 = popNumber();
        opts.bounds = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    }
    if (clip) clip->startDrag(opts);
}

void Activation::actionEndDrag() {
    if (ClipObject* c = targetOrRoot()) c->stopDrag();
}

void Activation::actionCloneSprite() {
    const double depth = popNumber();
    const QString name = popString();
    ClipObject* source = clipFromValue(pop());
    // The depth on the stack carries the +16384 offset of script depths.
    if (source) source->duplicate(vm_, name, swf::avm1::toInt32(depth - 16384), nullptr);
}

void Activation::actionRemoveSprite() {
    if (ClipObject* c = clipFromValue(pop())) c->removeClip();
}

void Activation::actionGetProperty() {
    const double index = popNumber();
    const Value target = pop();
    ClipObject* clip = clipFromValue(target);
    const int i = swf::avm1::toInt32(index);
    if (!clip || std::isnan(index) || i < 0 || i >= static_cast<int>(DisplayProperty::Count)) {
        push(Value());
        return;
    }
    push(clip->property(vm_, static_cast<DisplayProperty>(i)));
}

void Activation::actionSetProperty() {
    const Value value = pop();
    const double index = popNumber();
    const Value target = pop();
    ClipObject* clip = clipFromValue(target);
    const int i = swf::avm1::toInt32(index);
    if (!clip || std::isnan(index) || i < 0 || i >= static_cast<int>(DisplayProperty::Count)) return;
    clip->setProperty(vm_, static_cast<DisplayProperty>(i), value);
}

}  // namespace swf::avm1
