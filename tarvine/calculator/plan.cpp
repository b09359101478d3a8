// Compiling a formula's statements into its flat plan.
#include "plan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <new>
#include <tuple>

namespace calculator {

Ring::Ring(uint64_t minimumSize) {
  const uint64_t size = std::bit_ceil(std::max<uint64_t>(minimumSize, 1));
  // calloc leaves untouched pages to the system until they are written.
  data_.reset(static_cast<double*>(std::calloc(static_cast<size_t>(size), sizeof(double))));
  if (!data_) throw std::bad_alloc();
  mask_ = size - 1;
}

namespace {

using ValueId = int32_t;
constexpr ValueId kNone = -1;

struct Value {
  enum class Kind : uint8_t {
    Constant,  // a number, or no value
    Series,    // a named series as it stands where it is read; its ring holds the earlier values
    Computed,  // the values of a node
  };
  Kind kind = Kind::Constant;
  double constant = 0;
  Variable* series = nullptr;  // Series
  int node = -1;               // Computed: its node
  bool read = false;           // Computed: some node reads it
  int64_t depth = 0;           // Computed: how many bars back nodes read it
};

struct Node {
  Op op = Op::Copy;
  ValueId a = kNone, b = kNone, c = kNone;
  ValueId value = kNone;
  size_t statement = 0;       // where it first stands, which is where it runs
  Variable* store = nullptr;  // the series an assignment writes with this node's values
};

Op binaryInstruction(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add:
      return Op::Add;
    case BinaryOp::Sub:
      return Op::Sub;
    case BinaryOp::Mul:
      return Op::Mul;
    case BinaryOp::Div:
      return Op::Div;
    case BinaryOp::Eq:
      return Op::Eq;
    case BinaryOp::Ne:
      return Op::Ne;
    case BinaryOp::Lt:
      return Op::Lt;
    case BinaryOp::Le:
      return Op::Le;
    case BinaryOp::Gt:
      return Op::Gt;
    case BinaryOp::Ge:
      return Op::Ge;
    case BinaryOp::And:
      return Op::And;
    case BinaryOp::Or:
      return Op::Or;
    case BinaryOp::Unknown:
      break;
  }
  return Op::Copy;
}

Op callInstruction(Function f) {
  switch (f) {
    case Function::If:
      return Op::If;
    case Function::Cross:
      return Op::Cross;
    case Function::Abs:
      return Op::Abs;
    case Function::Max:
      return Op::Max;
    case Function::Ref:
      return Op::Ref;
    case Function::Sum:
      return Op::Sum;
    case Function::Ma:
      return Op::Ma;
    case Function::Ema:
      return Op::Ema;
    case Function::Sma:
      return Op::Sma;
    case Function::Hhv:
      return Op::Hhv;
    case Function::Llv:
      return Op::Llv;
    case Function::Std:
      return Op::Std;
    case Function::AveDev:
      return Op::AveDev;
  }
  return Op::Copy;
}

// The value of an operator on two constants, as the instruction would compute it.
double fold(BinaryOp op, double l, double r) {
  switch (op) {
    case BinaryOp::Add:
      return l + r;
    case BinaryOp::Sub:
      return l - r;
    case BinaryOp::Mul:
      return l * r;
    case BinaryOp::Div:
      return l / r;
    case BinaryOp::Eq:
      return l == r ? 1.0 : 0.0;
    case BinaryOp::Ne:
      return l != r ? 1.0 : 0.0;
    case BinaryOp::Lt:
      return l < r ? 1.0 : 0.0;
    case BinaryOp::Le:
      return l <= r ? 1.0 : 0.0;
    case BinaryOp::Gt:
      return l > r ? 1.0 : 0.0;
    case BinaryOp::Ge:
      return l >= r ? 1.0 : 0.0;
    case BinaryOp::And:
      return (l > 0 && r > 0) ? 1.0 : 0.0;
    case BinaryOp::Or:
      return (l > 0 || r > 0) ? 1.0 : 0.0;
    case BinaryOp::Unknown:
      break;
  }
  return kNaN;
}

// State slots an instruction keeps: its running value and the count of missing values in its
// window, two slots each by bar parity.
size_t stateSlots(Op op) {
  switch (op) {
    case Op::Ema:
    case Op::Sma:
    case Op::Sum:
    case Op::Ma:
    case Op::Std:
    case Op::AveDev:
      return 4;
    default:
      return 0;
  }
}

// Builds the nodes of a formula statement by statement, depth first, sharing identical nodes.
class Compiler {
 public:
  explicit Compiler(int64_t capacity) : capacity_(capacity) {}

  void statement(const AssignmentStatement& st) {
    const size_t firstNode = nodes_.size();
    const ValueId root = compile(st.value);
    const Value& v = values_[static_cast<size_t>(root)];
    if (v.kind == Value::Kind::Computed && static_cast<size_t>(v.node) >= firstNode) {
      // The statement's own last node also writes the series.
      nodes_[static_cast<size_t>(v.node)].store = st.target;
    } else {
      // A constant, a series, or a node an earlier statement computed: its value is copied here,
      // where the statement stands.
      addNode(Op::Copy, root, kNone, kNone);
      nodes_.back().store = st.target;
    }
    assignments_[st.target].push_back(statement_);
    ++statement_;
  }

  // How many bars back a built-in reads its first argument, for a count given by value n.
  int64_t depthFor(Op op, ValueId n) const {
    switch (op) {
      case Op::Ref:
      case Op::Sum:
      case Op::Ma:
      case Op::Std:
      case Op::AveDev:
      case Op::Hhv:
      case Op::Llv:
        break;
      case Op::Cross:
        return std::min<int64_t>(1, capacity_ - 1);
      default:
        return 0;
    }
    const Value& count = values_[static_cast<size_t>(n)];
    if (count.kind != Value::Kind::Constant) return capacity_ - 1;
    const Window w = windowOf(count.constant, capacity_);
    if (!w.ok) return 0;
    const int64_t k = (op == Op::Hhv || op == Op::Llv) ? std::max<int64_t>(w.k - 1, 0) : w.k;
    return std::min(k, capacity_ - 1);
  }

  // Marks the values nodes read, and how far back; returns the deepest read of a named series,
  // or -1 when some series is read back before a later assignment of it, which runs over several
  // bars would get wrong.
  int64_t collectReads() {
    int64_t seriesDepth = 0;
    bool readBeforeAssigned = false;
    for (const Node& n : nodes_) {
      const ValueId operands[3] = {n.a, n.b, n.c};
      for (size_t i = 0; i < 3; ++i) {
        if (operands[i] == kNone) continue;
        const int64_t depth = (i == 0 || (i == 1 && n.op == Op::Cross)) ? depthFor(n.op, n.b) : 0;
        Value& v = values_[static_cast<size_t>(operands[i])];
        if (v.kind == Value::Kind::Computed) {
          v.read = true;
          v.depth = std::max(v.depth, depth);
        } else if (v.kind == Value::Kind::Series && depth > 0) {
          seriesDepth = std::max(seriesDepth, depth);
          for (size_t at : assignments_[v.series]) readBeforeAssigned = readBeforeAssigned || at >= n.statement;
        }
      }
    }
    return readBeforeAssigned ? -1 : seriesDepth;
  }

  bool assigns(const Variable* s) const {
    const auto it = assignments_.find(s);
    return it != assignments_.end() && !it->second.empty();
  }

  const std::vector<Value>& values() const { return values_; }
  const std::vector<Node>& nodes() const { return nodes_; }

 private:
  // Identifies a value: the instruction or kind, its operands, and a constant's bits or a series.
  using Key = std::tuple<int, ValueId, ValueId, ValueId, uint64_t>;
  enum KeyKind { kConstantKey = -1, kSeriesKey = -2 };

  ValueId addValue(Value v) {
    values_.push_back(v);
    return static_cast<ValueId>(values_.size() - 1);
  }

  ValueId addNode(Op op, ValueId a, ValueId b, ValueId c) {
    Node n;
    n.op = op;
    n.a = a;
    n.b = b;
    n.c = c;
    n.statement = statement_;
    Value v;
    v.kind = Value::Kind::Computed;
    v.node = static_cast<int>(nodes_.size());
    n.value = addValue(v);
    nodes_.push_back(n);
    return n.value;
  }

  ValueId constant(double c) {
    const Key key{kConstantKey, kNone, kNone, kNone, std::bit_cast<uint64_t>(c)};
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    Value v;
    v.constant = c;
    return memo_[key] = addValue(v);
  }

  ValueId node(Op op, ValueId a, ValueId b = kNone, ValueId c = kNone) {
    const Key key{static_cast<int>(op), a, b, c, 0};
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    return memo_[key] = addNode(op, a, b, c);
  }

  // A series read here: what its ring holds for the bar at this point of the pass, so reads
  // separated by an assignment of it are different values.
  ValueId series(Variable* s) {
    const auto assigned = static_cast<ValueId>(assignments_[s].size());
    const Key key{kSeriesKey, assigned, kNone, kNone, reinterpret_cast<uintptr_t>(s)};
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    Value v;
    v.kind = Value::Kind::Series;
    v.series = s;
    return memo_[key] = addValue(v);
  }

  bool isConstant(ValueId id, double& c) const {
    const Value& v = values_[static_cast<size_t>(id)];
    c = v.constant;
    return v.kind == Value::Kind::Constant;
  }

  ValueId compile(const Expression* e) {
    switch (e->kind) {
      case ExpressionKind::Number:
        return constant(static_cast<const NumberExpression*>(e)->value);
      case ExpressionKind::NoValue:
        return constant(kNaN);
      case ExpressionKind::Variable:
        return series(const_cast<Variable*>(static_cast<const Variable*>(e)));
      case ExpressionKind::Unary: {
        const ValueId x = compile(static_cast<const UnaryExpression*>(e)->operand);
        double c;
        return isConstant(x, c) ? constant(-c) : node(Op::Neg, x);
      }
      case ExpressionKind::Binary: {
        const auto* b = static_cast<const BinaryExpression*>(e);
        const ValueId l = compile(b->left);
        const ValueId r = compile(b->right);
        double lc, rc;
        if (b->op == BinaryOp::Unknown) return constant(kNaN);
        if (isConstant(l, lc) && isConstant(r, rc)) return constant(fold(b->op, lc, rc));
        return node(binaryInstruction(b->op), l, r);
      }
      case ExpressionKind::Call: {
        const auto* call = static_cast<const CallExpression*>(e);
        ValueId args[3] = {kNone, kNone, kNone};
        const int read = argumentsRead(call->function);
        for (int i = 0; i < read; ++i) args[i] = compile(call->argument(static_cast<size_t>(i)));
        return node(callInstruction(call->function), args[0], args[1], args[2]);
      }
    }
    return constant(kNaN);
  }

  const int64_t capacity_;
  size_t statement_ = 0;
  std::vector<Value> values_;
  std::vector<Node> nodes_;
  std::map<Key, ValueId> memo_;
  // The statements assigning each series, in order.
  std::map<const Variable*, std::vector<size_t>> assignments_;
};

}  // namespace

Plan::Plan(const AST& ast, int64_t formula, int64_t capacity, const std::vector<const Variable*>& shared) {
  Compiler compiler(capacity);
  for (const AssignmentStatement& st : ast.statements()) compiler.statement(st);
  const int64_t seriesDepth = compiler.collectReads();
  const std::vector<Value>& values = compiler.values();
  const std::vector<Node>& nodes = compiler.nodes();

  // Runs over several bars keep every bar a run writes in the rings of named series along with the
  // bars read back from them; a formula that writes a series other formulas read runs bar by bar,
  // as they must see each bar's value before their own pass.
  bool writesShared = false;
  for (const Variable* s : shared) writesShared = writesShared || compiler.assigns(s);
  const int64_t ringLength = static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(capacity)));
  longestRun_ = (seriesDepth < 0 || writesShared) ? 1 : std::min(kMaxRun, ringLength - seriesDepth);

  size_t constantCount = 0;
  std::vector<size_t> slot(values.size(), 0);
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i].kind == Value::Kind::Constant) slot[i] = constantCount++;
  constants_ = std::make_unique<double[]>(std::max<size_t>(constantCount, 1));
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i].kind == Value::Kind::Constant) constants_[slot[i]] = values[i].constant;

  size_t stateCount = 0;
  for (const Node& n : nodes) stateCount += stateSlots(n.op);
  states_ = std::make_unique<double[]>(std::max<size_t>(stateCount, 1));

  // A ring for every node whose values are read: a whole run of them, and the bars read back.
  std::vector<RingRef> ringOf(values.size());
  const RingRef sink{&sink_, 0};
  for (size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    switch (v.kind) {
      case Value::Kind::Constant:
        ringOf[i] = RingRef{&constants_[slot[i]], 0};
        break;
      case Value::Kind::Series:
        ringOf[i] = RingRef{v.series->ring(), v.series->mask()};
        break;
      case Value::Kind::Computed:
        ringOf[i] = sink;
        if (v.read) {
          rings_.emplace_back(static_cast<uint64_t>(kMaxRun + v.depth));
          ringOf[i] = rings_.back().ref();
        }
        break;
    }
  }
  // An operand an operation does not have reads as no value.
  const auto operand = [&](ValueId id) { return id == kNone ? RingRef{&none_, 0} : ringOf[static_cast<size_t>(id)]; };

  size_t nextState = 0;
  instructions_.reserve(nodes.size());
  for (const Node& n : nodes) {
    Instruction in;
    in.op = n.op;
    in.formula = formula;
    in.a = operand(n.a);
    in.b = operand(n.b);
    in.c = operand(n.c);
    if (n.b != kNone) {
      const Value& count = values[static_cast<size_t>(n.b)];
      in.countPerBar = count.kind != Value::Kind::Constant;
      in.window = windowOf(in.countPerBar ? 0 : count.constant, capacity);
    }
    if (const size_t slots = stateSlots(n.op)) {
      in.state = &states_[nextState];
      nextState += slots;
    }
    in.out = ringOf[static_cast<size_t>(n.value)];
    if (n.store) {
      const RingRef series{n.store->ring(), n.store->mask()};
      // Values nobody reads go straight to the series.
      if (values[static_cast<size_t>(n.value)].read) {
        in.store = series;
      } else {
        in.out = series;
      }
    }
    instructions_.push_back(in);
  }
}

}  // namespace calculator
