#include "swfw/script.h"

#include "swfw/bit_writer.h"

#include <cctype>
#include <memory>
#include <stdexcept>
#include <vector>

namespace swfw {
namespace {

// ------------------------------------------------------------------ tokens

struct Token {
    enum Kind { Name, Number, String, Punct, End } kind = End;
    std::string text;
    double number = 0;
    std::size_t pos = 0;
};

std::vector<Token> tokenize(const std::string& s) {
    static const char* const puncts[] = {"===", "!==", "==", "!=", "<=", ">=", "&&", "||", "+=",
                                         "-=",  "{",   "}",  "(",  ")",  "[",  "]",  ";",  ",",
                                         ".",   ":",   "?",  "=",  "<",  ">",  "+",  "-",  "*",
                                         "/",   "%",   "!"};
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            t.kind = Token::Name;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '$'))
                t.text += s[i++];
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = Token::Number;
            std::size_t used = 0;
            t.number = std::stod(s.substr(i), &used);
            i += used;
        } else if (c == '"' || c == '\'') {
            t.kind = Token::String;
            ++i;
            while (i < s.size() && s[i] != c) {
                char ch = s[i++];
                if (ch == '\\' && i < s.size()) {
                    ch = s[i++];
                    ch = ch == 'n' ? '\n' : ch == 'r' ? '\r' : ch == 't' ? '\t' : ch;
                }
                t.text += ch;
            }
            if (i >= s.size()) throw std::invalid_argument("unterminated string at " + std::to_string(t.pos));
            ++i;
        } else {
            t.kind = Token::Punct;
            for (const char* p : puncts) {
                if (s.compare(i, std::char_traits<char>::length(p), p) == 0) {
                    t.text = p;
                    break;
                }
            }
            if (t.text.empty()) throw std::invalid_argument("unexpected character at " + std::to_string(i));
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.pos = s.size();
    out.push_back(end);
    return out;
}

// ---------------------------------------------------------------- syntax

struct Node;
using NodePtr = std::unique_ptr<Node>;

struct Node {
    enum Kind { Value, Name, Member, Call, New, Assign, Binary, And, Or, Cond, Unary, Func, Object, Array } kind;
    PushValue value;             // Value
    std::string text;            // Name, operator, function name
    std::vector<NodePtr> kids;   // operands, callee first, arguments after
    std::vector<std::string> keys;  // Object keys, Func parameters
    Actions body;                // Func
    explicit Node(Kind k) : kind(k) {}
};

class Compiler {
public:
    explicit Compiler(const std::string& source) : tokens_(tokenize(source)) {}

    Actions program() {
        Actions out;
        while (peek().kind != Token::End) statement(out);
        return out;
    }

private:
    const Token& peek(std::size_t ahead = 0) const {
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    bool isPunct(const char* p) const { return peek().kind == Token::Punct && peek().text == p; }
    bool isName(const char* n) const { return peek().kind == Token::Name && peek().text == n; }
    bool accept(const char* p) {
        if (!isPunct(p)) return false;
        ++pos_;
        return true;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument(what + " at " + std::to_string(peek().pos));
    }
    void expect(const char* p) {
        if (!accept(p)) fail(std::string("expected '") + p + "'");
    }
    std::string name() {
        if (peek().kind != Token::Name) fail("expected a name");
        return tokens_[pos_++].text;
    }

    // ------------------------------------------------------ statements
    void statement(Actions& out) {
        if (accept("{")) {
            while (!accept("}")) statement(out);
        } else if (accept(";")) {
        } else if (isName("var")) {
            ++pos_;
            do {
                const std::string n = name();
                if (accept("=")) {
                    out.pushString(n);
                    emit(out, *expression());
                    out.op(0x3C);  // DefineLocal
                } else {
                    out.pushString(n).op(0x41);  // DefineLocal2
                }
            } while (accept(","));
            accept(";");
        } else if (isName("function") && peek(1).kind == Token::Name) {
            ++pos_;
            const std::string n = name();
            emitFunction(out, n);
        } else if (isName("if")) {
            ++pos_;
            expect("(");
            NodePtr cond = expression();
            expect(")");
            Actions then, otherwise;
            statement(then);
            bool hasElse = false;
            if (isName("else")) {
                ++pos_;
                hasElse = true;
                statement(otherwise);
            }
            if (hasElse) jump(then, otherwise.code().size());
            emit(out, *cond);
            out.op(0x12);
            branch(out, then.code().size());
            out.append(then).append(otherwise);
        } else if (isName("while")) {
            ++pos_;
            expect("(");
            Actions loop;
            emit(loop, *expression());
            expect(")");
            Actions body;
            statement(body);
            loop.op(0x12);
            branch(loop, body.code().size() + 5);
            loop.append(body);
            jump(loop, -static_cast<long>(loop.code().size()) - 5);
            out.append(loop);
        } else if (isName("with")) {
            ++pos_;
            expect("(");
            emit(out, *expression());
            expect(")");
            Actions body;
            statement(body);
            const std::size_t size = body.code().size();
            if (size > 0xFFFF) fail("with block too long");
            out.op(0x94, Bytes{static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8)});
            out.append(body);
        } else if (isName("tellTarget")) {
            // tellTarget (e) body: SetTarget2 on the value, then SetTarget ""
            // back to the script's own clip, as Flash compiles it.
            ++pos_;
            expect("(");
            emit(out, *expression());
            expect(")");
            out.op(0x20);
            statement(out);
            out.op(0x8B, Bytes{0});
        } else if (isName("for")) {
            // for (k in e) body: Enumerate2 pushes an end marker, then the keys.
            ++pos_;
            expect("(");
            const std::string key = name();
            if (!isName("in")) fail("expected 'in'");
            ++pos_;
            emit(out, *expression());
            expect(")");
            out.op(0x55);
            Actions body;
            body.pushString(key).op(0x4D).op(0x1D);  // StackSwap, SetVariable
            statement(body);
            Actions loop;
            // Equals2 with null, as Flash compiles it: the end marker may be undefined.
            loop.op(0x4C).push({Null{}}).op(0x49);  // PushDuplicate, Equals2
            branch(loop, static_cast<long>(body.code().size()) + 5);
            loop.append(body);
            jump(loop, -static_cast<long>(loop.code().size()) - 5);
            out.append(loop).pop();  // the null that ended the keys
        } else if (isName("return")) {
            ++pos_;
            if (isPunct(";") || isPunct("}"))
                out.push({Undefined{}});
            else
                emit(out, *expression());
            out.op(0x3E);
            accept(";");
        } else {
            emit(out, *expression());
            out.pop();
            accept(";");
        }
    }

    static void branch(Actions& out, long offset) { out.op(0x9D, offsetBytes(offset)); }
    static void jump(Actions& out, long offset) { out.op(0x99, offsetBytes(offset)); }
    static Bytes offsetBytes(long offset) {
        if (offset < -32768 || offset > 32767) throw std::invalid_argument("script block too long");
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(offset));
        return Bytes{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
    }

    // function name(params) { body }, after the name.
    void emitFunction(Actions& out, const std::string& fnName) {
        expect("(");
        std::vector<std::string> params;
        if (!accept(")")) {
            do params.push_back(name());
            while (accept(","));
            expect(")");
        }
        if (!isPunct("{")) fail("expected a function body");
        Actions body;
        statement(body);
        BitWriter w;
        w.string(fnName);
        w.u16(static_cast<std::uint16_t>(params.size()));
        for (const std::string& p : params) w.string(p);
        w.u16(static_cast<std::uint16_t>(body.code().size()));
        out.op(0x9B, w.take());
        out.append(body);
    }

    // ----------------------------------------------------- expressions
    NodePtr expression() { return assignment(); }

    NodePtr assignment() {
        NodePtr target = conditional();
        for (const char* op : {"=", "+=", "-="}) {
            if (!accept(op)) continue;
            if (target->kind != Node::Name && target->kind != Node::Member) fail("cannot assign to this");
            auto n = std::make_unique<Node>(Node::Assign);
            n->text = op;
            n->kids.push_back(std::move(target));
            n->kids.push_back(assignment());
            return n;
        }
        return target;
    }

    NodePtr conditional() {
        NodePtr c = logical(0);
        if (!accept("?")) return c;
        auto n = std::make_unique<Node>(Node::Cond);
        n->kids.push_back(std::move(c));
        n->kids.push_back(assignment());
        expect(":");
        n->kids.push_back(assignment());
        return n;
    }

    // Binary levels, loosest first.
    NodePtr logical(int level) {
        static const std::vector<std::vector<std::string>> levels = {
            {"||"}, {"&&"}, {"==", "!=", "===", "!=="}, {"<", ">", "<=", ">="}, {"+", "-"}, {"*", "/", "%"}};
        if (level == static_cast<int>(levels.size())) return unary();
        NodePtr left = logical(level + 1);
        for (;;) {
            std::string op;
            for (const std::string& o : levels[size_t(level)]) {
                if (isPunct(o.c_str())) op = o;
            }
            if (level == 3 && isName("instanceof")) op = "instanceof";
            if (op.empty()) return left;
            ++pos_;
            auto n = std::make_unique<Node>(op == "||" ? Node::Or : op == "&&" ? Node::And : Node::Binary);
            n->text = op;
            n->kids.push_back(std::move(left));
            n->kids.push_back(logical(level + 1));
            left = std::move(n);
        }
    }

    NodePtr unary() {
        for (const char* op : {"!", "-"}) {
            if (!accept(op)) continue;
            auto n = std::make_unique<Node>(Node::Unary);
            n->text = op;
            n->kids.push_back(unary());
            return n;
        }
        if (isName("typeof")) {
            ++pos_;
            auto n = std::make_unique<Node>(Node::Unary);
            n->text = "typeof";
            n->kids.push_back(unary());
            return n;
        }
        if (isName("delete")) {
            ++pos_;
            auto n = std::make_unique<Node>(Node::Unary);
            n->text = "delete";
            n->kids.push_back(postfix(primary(), true));
            if (n->kids[0]->kind != Node::Name && n->kids[0]->kind != Node::Member) fail("cannot delete this");
            return n;
        }
        if (isName("new")) {
            ++pos_;
            auto n = std::make_unique<Node>(Node::New);
            n->kids.push_back(postfix(primary(), false));
            if (accept("(")) arguments(*n);
            return postfix(std::move(n), true);
        }
        return postfix(primary(), true);
    }

    void arguments(Node& call) {
        if (accept(")")) return;
        do call.kids.push_back(assignment());
        while (accept(","));
        expect(")");
    }

    NodePtr postfix(NodePtr e, bool calls) {
        for (;;) {
            if (accept(".")) {
                auto n = std::make_unique<Node>(Node::Member);
                auto key = std::make_unique<Node>(Node::Value);
                key->value = name();
                n->kids.push_back(std::move(e));
                n->kids.push_back(std::move(key));
                e = std::move(n);
            } else if (accept("[")) {
                auto n = std::make_unique<Node>(Node::Member);
                n->kids.push_back(std::move(e));
                n->kids.push_back(expression());
                expect("]");
                e = std::move(n);
            } else if (calls && accept("(")) {
                auto n = std::make_unique<Node>(Node::Call);
                n->kids.push_back(std::move(e));
                arguments(*n);
                e = std::move(n);
            } else {
                return e;
            }
        }
    }

    NodePtr primary() {
        const Token t = peek();
        if (t.kind == Token::Number || t.kind == Token::String) {
            ++pos_;
            auto n = std::make_unique<Node>(Node::Value);
            if (t.kind == Token::Number)
                n->value = t.number;
            else
                n->value = t.text;
            return n;
        }
        if (accept("(")) {
            NodePtr e = expression();
            expect(")");
            return e;
        }
        if (accept("{")) {
            auto n = std::make_unique<Node>(Node::Object);
            if (!accept("}")) {
                do {
                    const Token k = peek();
                    if (k.kind != Token::Name && k.kind != Token::String) fail("expected a key");
                    ++pos_;
                    n->keys.push_back(k.text);
                    expect(":");
                    n->kids.push_back(assignment());
                } while (accept(","));
                expect("}");
            }
            return n;
        }
        if (accept("[")) {
            auto n = std::make_unique<Node>(Node::Array);
            if (!accept("]")) {
                do n->kids.push_back(assignment());
                while (accept(","));
                expect("]");
            }
            return n;
        }
        if (t.kind != Token::Name) fail("expected an expression");
        ++pos_;
        auto n = std::make_unique<Node>(Node::Value);
        if (t.text == "true" || t.text == "false") {
            n->value = t.text == "true";
        } else if (t.text == "null") {
            n->value = Null{};
        } else if (t.text == "undefined") {
            n->value = Undefined{};
        } else if (t.text == "function") {
            n = std::make_unique<Node>(Node::Func);
            emitFunction(n->body, "");
        } else {
            n = std::make_unique<Node>(Node::Name);
            n->text = t.text;
        }
        return n;
    }

    // ---------------------------------------------------------- output
    static void pushRegister0(Actions& out) { out.op(0x96, Bytes{4, 0}); }

    void emitArgs(Actions& out, const Node& call) {
        for (std::size_t i = call.kids.size(); i-- > 1;) emit(out, *call.kids[i]);
        out.pushNumber(static_cast<double>(call.kids.size() - 1));
    }

    void emit(Actions& out, const Node& n) {
        switch (n.kind) {
        case Node::Value: out.push({n.value}); return;
        case Node::Name: out.pushString(n.text).getVariable(); return;
        case Node::Member:
            emit(out, *n.kids[0]);
            emit(out, *n.kids[1]);
            out.op(0x4E);
            return;
        case Node::Call: {
            const Node& callee = *n.kids[0];
            if (callee.kind == Node::Name && callee.text == "trace" && n.kids.size() == 2) {
                // trace is an action of its own, not a function.
                emit(out, *n.kids[1]);
                out.trace().push({Undefined{}});
                return;
            }
            emitArgs(out, n);
            if (callee.kind == Node::Name) {
                out.pushString(callee.text).op(0x3D);
            } else if (callee.kind == Node::Member) {
                emit(out, *callee.kids[0]);
                emit(out, *callee.kids[1]);
                out.op(0x52);
            } else {
                emit(out, callee);
                out.push({Undefined{}}).op(0x52);
            }
            return;
        }
        case Node::New: {
            emitArgs(out, n);
            const Node& callee = *n.kids[0];
            if (callee.kind == Node::Member) {
                emit(out, *callee.kids[0]);
                emit(out, *callee.kids[1]);
                out.op(0x53);
            } else if (callee.kind == Node::Name) {
                out.pushString(callee.text).op(0x40);
            } else {
                fail("new needs a name");
            }
            return;
        }
        case Node::Assign: {
            const Node& target = *n.kids[0];
            if (target.kind == Node::Name) {
                out.pushString(target.text);
            } else {
                emit(out, *target.kids[0]);
                emit(out, *target.kids[1]);
            }
            if (n.text != "=") {
                emit(out, target);
                emit(out, *n.kids[1]);
                out.op(n.text == "+=" ? 0x47 : 0x0B);
            } else {
                emit(out, *n.kids[1]);
            }
            out.op(0x87, Bytes{0});  // StoreRegister 0: the assignment's value
            out.op(target.kind == Node::Name ? 0x1D : 0x4F);
            pushRegister0(out);
            return;
        }
        case Node::Binary: {
            emit(out, *n.kids[0]);
            emit(out, *n.kids[1]);
            const std::string& op = n.text;
            if (op == "+") out.op(0x47);
            else if (op == "-") out.op(0x0B);
            else if (op == "*") out.op(0x0C);
            else if (op == "/") out.op(0x0D);
            else if (op == "%") out.op(0x3F);
            else if (op == "==") out.op(0x49);
            else if (op == "!=") out.op(0x49).op(0x12);
            else if (op == "===") out.op(0x66);
            else if (op == "!==") out.op(0x66).op(0x12);
            else if (op == "<") out.op(0x48);
            else if (op == ">") out.op(0x67);
            else if (op == "<=") out.op(0x67).op(0x12);
            else if (op == ">=") out.op(0x48).op(0x12);
            else if (op == "instanceof") out.op(0x54);
            return;
        }
        case Node::And:
        case Node::Or: {
            Actions right;
            right.pop();
            emit(right, *n.kids[1]);
            emit(out, *n.kids[0]);
            out.op(0x4C);  // PushDuplicate
            if (n.kind == Node::And) out.op(0x12);
            branch(out, static_cast<long>(right.code().size()));
            out.append(right);
            return;
        }
        case Node::Cond: {
            Actions yes, no;
            emit(yes, *n.kids[1]);
            emit(no, *n.kids[2]);
            jump(yes, static_cast<long>(no.code().size()));
            emit(out, *n.kids[0]);
            out.op(0x12);
            branch(out, static_cast<long>(yes.code().size()));
            out.append(yes).append(no);
            return;
        }
        case Node::Unary:
            if (n.text == "delete") {
                const Node& target = *n.kids[0];
                if (target.kind == Node::Name) {
                    out.pushString(target.text).op(0x3B);  // Delete2
                } else {
                    emit(out, *target.kids[0]);
                    emit(out, *target.kids[1]);
                    out.op(0x3A);  // Delete
                }
                return;
            }
            if (n.text == "-") out.pushNumber(0);
            emit(out, *n.kids[0]);
            out.op(n.text == "!" ? 0x12 : n.text == "-" ? 0x0B : 0x44);
            return;
        case Node::Func: out.append(n.body); return;
        case Node::Object:
            for (std::size_t i = 0; i < n.kids.size(); ++i) {
                out.pushString(n.keys[i]);
                emit(out, *n.kids[i]);
            }
            out.pushNumber(static_cast<double>(n.kids.size())).op(0x43);
            return;
        case Node::Array:
            for (std::size_t i = n.kids.size(); i-- > 0;) emit(out, *n.kids[i]);
            out.pushNumber(static_cast<double>(n.kids.size())).op(0x42);
            return;
        }
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

}  // namespace

Actions compileScript(const std::string& source) { return Compiler(source).program(); }

Tag doScript(const std::string& source) { return doAction(compileScript(source)); }

Tag doInitScript(std::uint16_t spriteId, const std::string& source) {
    return doInitAction(spriteId, compileScript(source));
}

}  // namespace swfw
