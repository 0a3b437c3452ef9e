// Value expressions: every result is left in the engine's result value.
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "script/engine_scopes.h"
#include "script/script_engine.h"

namespace w9 {

std::int32_t ScriptEngine::CalculateInt(const ScriptNode* node) {
    Calculate(node);
    return m_Result.AsInt();
}

std::string ScriptEngine::CalculateText(const ScriptNode* node) {
    Calculate(node);
    return m_Result.AsText();
}

void ScriptEngine::Calculate(const ScriptNode* node) {
    if (!node) return;
    NestingScope nesting(*this);
    if (nesting.TooDeep()) {
        Report(ScriptErrorLevel::Range, "Program nested too deeply, 1 assumed.");
        m_Result.SetInt(1);
        return;
    }
    switch (node->Kind) {
        case NodeKind::IntVariable:
        case NodeKind::IntVariableAlt: m_Result.SetInt(IntVar(node->Value)); return;
        case NodeKind::TextVariable: m_Result.SetText(TextVar(node->Value)); return;
        case NodeKind::IntConstant: m_Result.SetInt(node->Value); return;
        case NodeKind::TextConstant: m_Result.SetText(node->Text); return;
        case NodeKind::Multiply:
        case NodeKind::Divide:
        case NodeKind::Add:
        case NodeKind::Subtract: CalculateArithmetic(*node); return;
        case NodeKind::Concatenate: {
            std::string text = CalculateText(node->Child(0));
            text += CalculateText(node->Child(1));
            m_Result.SetText(text);
            return;
        }
        case NodeKind::IntArrayElement:
            if (auto id = ArrayElementId(*node, static_cast<int>(m_IntVariables.size()))) {
                m_Result.SetInt(m_IntVariables[static_cast<std::size_t>(*id)]);
            }
            return;
        case NodeKind::TextArrayElement:
            if (auto id = ArrayElementId(*node, static_cast<int>(m_TextVariables.size()))) {
                m_Result.SetText(m_TextVariables[static_cast<std::size_t>(*id)]);
            }
            return;
        case NodeKind::ReadAttribute: CalculateAttribute(*node); return;
        case NodeKind::List:
        case NodeKind::ListElement:
        case NodeKind::ListFind:
        case NodeKind::ListNext:
        case NodeKind::ListPeekNext:
        case NodeKind::ListLength: CalculateList(*node); return;
        case NodeKind::RoomSearch: CalculateRoomSearch(*node); return;
        case NodeKind::RandomChoice: CalculateRandomChoice(*node); return;
        case NodeKind::CallProcedure:
            CallProcedure(*node);
            m_Result = m_Return;
            return;
        case NodeKind::Block:
        case NodeKind::CallMethod:
            Execute(node);
            m_Result = m_Return;
            return;
        case NodeKind::CallGameFunction:
            Execute(node);
            m_Result = m_CallResult;
            return;
        case NodeKind::CreateTask: Execute(node); return;
        case NodeKind::WaitForAnswer: m_Result.SetInt(TalkWait(true, false)); return;
        case NodeKind::WaitForAnswerKeepText: m_Result.SetInt(TalkWait(true, true)); return;
        default:
            ReportSynced(ScriptErrorLevel::Malformed,
                         fmt::format("Error in Calculate: {} found, 1 assumed.\n",
                                     static_cast<int>(node->Kind)));
            m_Result.SetInt(1);
            return;
    }
}

void ScriptEngine::CalculateArithmetic(const ScriptNode& node) {
    // Wrapping arithmetic: a program's overflow gives the two's-complement result.
    auto a = static_cast<std::uint32_t>(CalculateInt(node.Child(0)));
    auto b = static_cast<std::uint32_t>(CalculateInt(node.Child(1)));
    std::uint32_t result = 0;
    switch (node.Kind) {
        case NodeKind::Multiply: result = a * b; break;
        case NodeKind::Add: result = a + b; break;
        case NodeKind::Subtract: result = a - b; break;
        default: {
            auto dividend = static_cast<std::int32_t>(a);
            auto divisor = static_cast<std::int32_t>(b);
            if (divisor == 0) {
                m_Result.SetInt(1);
                ReportSynced(ScriptErrorLevel::Range,
                             "Error in Calculate: Zero Divide, 1 assumed.\n");
                return;
            }
            if (divisor == -1) {
                result = 0u - a;  // INT_MIN / -1 wraps to INT_MIN
            } else {
                result = static_cast<std::uint32_t>(dividend / divisor);
            }
            break;
        }
    }
    m_Result.SetInt(static_cast<std::int32_t>(result));
}

void ScriptEngine::CalculateRandomChoice(const ScriptNode& node) {
    for (const RememberedChoice& choice : m_RememberedChoices) {
        if (choice.Key == node.Value) {
            m_Result.SetInt(choice.Index);
            return;
        }
    }
    const ScriptNode* alternatives = node.Child(0);
    std::vector<std::int64_t> weights;
    if (alternatives) {
        std::size_t count = std::min<std::size_t>(alternatives->Children.size(), MaxAlternatives);
        for (std::size_t i = 0; i < count; ++i) {
            const ScriptNode& alternative = alternatives->Children[i];
            if (alternative.Is(NodeKind::If)) {
                const ScriptNode* weightHolder = alternative.Child(1);
                bool holds = Evaluate(alternative.Child(0));
                weights.push_back(
                    holds ? CalculateInt(weightHolder ? weightHolder->Child(0) : nullptr) : 0);
            } else {
                weights.push_back(CalculateInt(&alternative));
            }
        }
    }
    std::int64_t sum = 0;
    for (std::int64_t weight : weights) sum += weight;
    // No alternative may be chosen: none is, and nothing is remembered.
    if (sum <= 0) {
        m_Result.SetInt(0);
        return;
    }
    std::int64_t r = m_Random.Draw() % sum;
    std::int32_t chosen = 0;
    std::int64_t reached = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        reached += weights[i];
        if (r < reached) {
            chosen = static_cast<std::int32_t>(i) + 1;
            break;
        }
    }
    if (const ScriptNode* remember = node.Child(1)) RememberChoice(node.Value, chosen, *remember);
    m_Result.SetInt(chosen);
}

}  // namespace w9
