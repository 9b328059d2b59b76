// TMemTable's record filter and calculated fields.
#include "platform/memTable.h"

#include "platform/memTableInternal.h"

namespace {

// Runs a handler with the table in a passing state, and puts the state back
// also when the handler raises.
class ProbeScope {
public:
    // The caller's state is saved before it is overwritten, so the destructor puts back whatever
    // was in force, even when scopes nest.
    ProbeScope(TDataSetState& state, TDataSetState probeState) : m_state(state), m_saved(state)
    {
        m_state = probeState;
    }
    ~ProbeScope() { m_state = m_saved; }

private:
    TDataSetState& m_state;
    TDataSetState m_saved;
};

}  // namespace

bool TMemTable::PassesFilter(TRecord& record)
{
    // With filtering off or no handler, every record passes, and RebuildRows keeps the whole
    // store.
    if (!m_filtered || !OnFilterRecord)
        return true;
    ProbeScope scope(m_state, TDataSetState::dsFilter);
    // The handler reaches the tested record through m_probe, which is cleared again once the
    // handler returns.
    m_probe = &record;
    const bool shown = OnFilterRecord(*this);
    m_probe = nullptr;
    return shown;
}

void TMemTable::Calculate(TRecord& record)
{
    bool any = false;
    for (const auto& f : m_fields)
        if (f->Calculated) {
            // Calculated values are cleared to an invalid QVariant first, so a field the handler
            // leaves unset reads as empty. This happens even when there is no handler.
            record.Values[static_cast<std::size_t>(f->Index())] = QVariant();
            any = true;
        }
    if (!any || !OnCalcFields)
        return;
    ProbeScope scope(m_state, TDataSetState::dsCalcFields);
    m_probe = &record;
    m_calcTarget = &record;
    // Reset is declared after scope, so it is destroyed first: the pointers are cleared before the
    // state is put back, and also when OnCalcFields raises.
    struct Reset {
        TMemTable* t;
        ~Reset()
        {
            t->m_probe = nullptr;
            t->m_calcTarget = nullptr;
        }
    } reset{this};
    OnCalcFields(*this);
}

void TMemTable::RebuildRows()
{
    // A pointer is kept because rebuilding changes row indexes. If the record is filtered out, the
    // current row falls back to the first row, or to -1 when no rows remain.
    const TRecord* current = m_current >= 0 ? m_rows[static_cast<std::size_t>(m_current)] : nullptr;
    m_rows.clear();
    for (const auto& r : m_store)
        if (r.get() == m_editRecord || PassesFilter(*r))
            m_rows.push_back(r.get());
    m_current = current ? RowIndexOf(current) : -1;
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
    m_bof = m_eof = m_rows.empty();
}

void TMemTable::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (Active() && !CheckBrowseMode())
        return;
    m_filtered = filtered;
    if (Active())
        NotifyReset([this] { RebuildRows(); });
}

void TMemTable::Refresh()
{
    if (!Active() || !CheckBrowseMode())
        return;
    // The reported column span runs from the first to the last calculated field. Example:
    // calculated fields at indexes 2 and 5 report columns 2 to 5.
    int firstCalc = -1;
    int lastCalc = -1;
    for (const auto& f : m_fields)
        if (f->Calculated) {
            if (firstCalc < 0)
                firstCalc = f->Index();
            lastCalc = f->Index();
        }
    // Every stored record is recalculated, including those hidden by the filter.
    for (const auto& r : m_store)
        Calculate(*r);
    // With the filter on, a reset rebuilds the rows, since new calculated values can change which
    // records pass.
    if (m_filtered) {
        NotifyReset([this] { RebuildRows(); });
        return;
    }
    if (firstCalc < 0 || IsEmpty())
        return;
    // VRNK_TELL sends nothing while m_disableCount is above zero, so MarkQuietChange is called
    // instead.
    if (m_disableCount > 0)
        MarkQuietChange();
    VRNK_TELL(RowsChanged(0, RecordCount() - 1, firstCalc, lastCalc));
}
