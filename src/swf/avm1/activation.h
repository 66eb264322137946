#pragma once
// One running action list: a frame script, an event handler body or a call
// of a script function. Holds the operand stack, registers, scope chain and
// the current target, and executes actions one method per opcode.
//
// Nested blocks (With, Try) and function bodies are byte ranges of the same
// buffer. A range runs until its end, a Return, or a jump that leaves it;
// the enclosing range then carries on at the jump target.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "action_code.h"
#include "value.h"

namespace swf::avm1 {

class ClipObject;
class FunctionObject;
class Object;
class Scope;
class SuperObject;
class Vm;

class Activation {
public:
    Activation(Vm& vm, ActionCodePtr code, Scope* scope, const Value& thisv, ClipObject* baseClip);

    // Executes [start, end) from `entry` (start when negative) and returns the
    // Return value (undefined at the end).
    Value run(int start, int end, int entry = -1);

    void setConstantPool(ConstantPoolPtr pool) { pool_ = std::move(pool); }
    const ConstantPoolPtr& constantPool() const { return pool_; }
    void setLocals(Object* locals) { locals_ = locals; }
    void setInFunction(bool f) { inFunction_ = f; }
    void setCallee(FunctionObject* callee) { callee_ = callee; }
    // The function whose body this is; null for frame code and handlers.
    FunctionObject* callee() const { return callee_; }
    // What `this` names as a variable (DefineFunction2 may hide the real one).
    void setThisVariable(const Value& v) { this_ = v; }
    std::vector<Value>& registers() { return registers_; }
    // Registers past a function's own count are those of the action list
    // that is running (a DefineFunction2 with 2 registers sees r3 of it).
    void setOuterRegisters(std::vector<Value>* regs) { outer_ = regs; }
    std::vector<Value>* outerRegisters() { return outer_ ? outer_ : &registers_; }
    int swfVersion() const { return swfVersion_; }
    // The version of the movie the code came from: a movie loaded into
    // another keeps its own rules (case, hidden methods, conversions).
    void setSwfVersion(int v) {
        if (v > 0) swfVersion_ = v;
    }

    // The clip a GotoFrame2-style "path:frame" text goes to, resolved from
    // `from`; `frame` keeps the part after the path. Null when the path
    // leads nowhere.
    ClipObject* frameTarget(ClipObject* from, QString& frame);

    // The player has one operand stack for all code that runs: what a
    // function leaves on it stays for its caller (below the return value),
    // and what an action list leaves is there for the next one.
    std::vector<Value> takeStack() { return std::move(stack_); }
    void setStack(std::vector<Value> values) { stack_ = std::move(values); }
    void appendToStack(std::vector<Value>&& values) {
        for (Value& v : values) stack_.push_back(std::move(v));
    }

    // Resolves a target path ("/a/b", "../c", "_root.a.b") from `start`.
    Object* resolvePath(Object* start, const QString& path, bool firstElement = false);
    // A clip given as itself or as its target path from this code's timeline.
    ClipObject* clipFromValue(const Value& v);

private:
    struct Flow {
        bool returned = false;
        int pc = 0;
    };
    Flow runRange(int start, int end, int entry = -1);
    void stopIfBaseGone(Flow& flow);
    // runRange for a nested block (With, Try), with the nesting limit.
    Flow runBlock(int start, int end);
    int blockDepth_ = 0;
    bool execute(std::uint8_t op, Flow& flow, int rangeStart, int rangeEnd);
    // The pc after `count` actions from `pc` (WaitForFrame skips); stops at End.
    int skipActions(int pc, int count) const;

    // ---------------------------------------------------------- operands
    Value pop();
    void push(Value v) { stack_.push_back(std::move(v)); }
    QString popString();
    double popNumber();
    std::uint8_t u8(int offset) const;
    std::uint16_t u16(int offset) const;
    // Reads a NUL-terminated string of the payload at `offset`; advances it.
    QString str(int& offset) const;
    QString decode(const char* s, int len) const;
    Value pushBool(bool b) const;

    // ------------------------------------------------------------ names
    Value getVariable(const QString& name, Object** foundOn = nullptr);
    void setVariable(const QString& name, const Value& v);
    void defineLocal(const QString& name, const Value& v, bool onlyIfMissing);
    bool deleteVariable(const QString& name);
    // The same for SWF 4 code: slash paths only (paths_swf4.cpp).
    Object* resolvePathSwf4(Object* start, const QString& path);
    // The clip a SWF 4 "path:var" name lives on, and the variable's name.
    Object* variableHolderSwf4(const QString& name, QString& var);
    Value getVariableSwf4(const QString& name);
    void setVariableSwf4(const QString& name, const Value& v);
    // Resolves a path against every object of the scope chain in turn.
    Object* resolvePathInScope(const QString& path, bool firstElement);
    // Splits "path:var" / "path.var"; false when the name is a plain identifier.
    static bool splitVariablePath(const QString& name, QString& path, QString& var);
    ClipObject* targetOrRoot() const;
    // The object a scope link stands for now: this code's own timeline (its
    // target or base clip) that left the stage hands over to the next one
    // still there.
    Object* scopeObject(const Scope* s) const;
    void setTarget(ClipObject* clip);
    void setTargetByPath(const QString& path);

    // Calls with `super` tracking: `home` is the object the method was found on.
    Value callWithHome(const Value& fn, const Value& thisv, std::span<const Value> args,
                       Object* home);
    std::vector<Value> popArgs();
    Value callSuperConstructor(SuperObject* sup, std::span<const Value> args);

    // ---------------------------------------------------------- opcodes
    // SWF 3
    void actionGotoFrame();
    void actionGetUrl();
    void actionNextFrame();
    void actionPrevFrame();
    void actionPlay();
    void actionStop();
    void actionToggleQuality();
    void actionStopSounds();
    void actionWaitForFrame(Flow& flow);
    void actionSetTarget();
    void actionGoToLabel();
    // SWF 4
    void actionPush();
    void actionPop();
    void actionAdd();
    void actionSubtract();
    void actionMultiply();
    void actionDivide();
    void actionEquals();
    void actionLess();
    void actionAnd();
    void actionOr();
    void actionNot();
    void actionStringEquals();
    void actionStringLength(bool multiByte);
    void actionStringAdd();
    void actionStringExtract(bool multiByte);
    void actionStringLess();
    void actionToInteger();
    void actionCharToAscii(bool multiByte);
    void actionAsciiToChar(bool multiByte);
    void actionJump(Flow& flow);
    void actionIf(Flow& flow);
    void actionCall();
    void actionGetVariable();
    void actionSetVariable();
    void actionGetUrl2();
    void actionGotoFrame2();
    void actionSetTarget2();
    void actionGetProperty();
    void actionSetProperty();
    void actionCloneSprite();
    void actionRemoveSprite();
    void actionStartDrag();
    void actionEndDrag();
    void actionWaitForFrame2(Flow& flow);
    void actionTrace();
    void actionGetTime();
    void actionRandomNumber();
    // SWF 5
    void actionCallFunction();
    void actionCallMethod();
    void actionConstantPool();
    void actionDefineFunction(bool v2);
    void actionDefineLocal();
    void actionDefineLocal2();
    void actionDelete();
    void actionDelete2();
    void actionEnumerate(bool fromObject);
    void actionEquals2();
    void actionGetMember();
    void actionInitArray();
    void actionInitObject();
    void actionNewMethod();
    void actionNewObject();
    void actionSetMember();
    void actionTargetPath();
    void actionWith(Flow& flow);
    void actionToNumber();
    void actionToString();
    void actionTypeOf();
    void actionAdd2();
    void actionLess2();
    void actionModulo();
    void actionBitOp(std::uint8_t op);
    void actionIncrement(double delta);
    void actionPushDuplicate();
    void actionReturn(Flow& flow);
    void actionStackSwap();
    void actionStoreRegister();
    // SWF 6
    void actionInstanceOf();
    void actionStrictEquals();
    void actionGreater();
    void actionStringGreater();
    // SWF 7
    void actionExtends();
    void actionCastOp();
    void actionImplementsOp();
    void actionTry(Flow& flow);
    void actionThrow();

    Vm& vm_;
    ActionCodePtr code_;
    const std::uint8_t* bytes_;
    int size_;
    int swfVersion_;
    ConstantPoolPtr pool_;
    Scope* scope_;
    Value this_;
    ClipObject* base_;
    ClipObject* target_;
    bool targetValid_ = true;
    bool baseGoneAtStart_ = false;
    Object* locals_ = nullptr;
    FunctionObject* callee_ = nullptr;
    bool inFunction_ = false;
    std::vector<Value> registers_;
    std::vector<Value>* outer_ = nullptr;
    Value* reg(int r);
    // A reference to a removed clip read from a variable follows its path.
    Value fresh(const Value& v);
    // The object a member access reads from: a reference to a clip that is
    // gone, with nothing at its old path, reads as undefined (its variables
    // and the MovieClip methods went with it).
    Object* memberTarget(const Value& v);
    std::vector<Value> stack_;
    Value returnValue_;
    // The action being executed: payload offset and length, and the pc after it.
    int payload_ = 0;
    int length_ = 0;
    int next_ = 0;
};

}  // namespace swf::avm1
