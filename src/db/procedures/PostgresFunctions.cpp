// The functions that statements call, created on a PostgreSQL registry. They give the answers of
// the C++ definitions the embedded engine uses (DateMath, Houses, Calendar): months first with the
// month-end rule, then days; houses in natural order with runs as ranges; the next procedure.
#include "db/procedures/SqlFunctions.h"

namespace db::procedures {

// The plain retdatr subtracts years and months as one month interval and only then the days, so
// retdatr('2020-03-31', 0, 1, 0) gives 2020-02-29 from PostgreSQL's month-end clamping. The text
// overload returns NULL when any argument is NULL. It raises an error unless each amount is an
// optional sign with one to nine digits and the date is ISO "YYYY-MM-DD" or "D.M.YYYY", each with
// an optional time. It reports a field out of range as not a date. Being CREATE OR REPLACE,
// running this again just replaces the definitions.
void createPostgresFunctions(Connection& c) {
    // rethouses trims and skips null or blank DOM values. It splits off a leading number of one to
    // nine digits only when a non-digit or the end follows, orders by number with NULLs last and
    // then by rest in "C" collation, and joins runs of consecutive plain numbers as ranges.
    // retnextpriv returns one row: (0, NULL) when the procedure is unknown, ends its course
    // (L_END) or has no ID_NEXT. Otherwise it gives ID_NEXT with p_date plus YY, MM and DD, moved
    // later to the next procedure's earliest age from birth when that is later; H_1 counts whole
    // days by integer division by 24.
    c.execScript({
        QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION retdatr(p_date date, p_years integer, p_months integer, p_days integer)
RETURNS date LANGUAGE sql IMMUTABLE AS $$
  SELECT ((p_date - make_interval(months => p_years * 12 + p_months)) - make_interval(days => p_days))::date
$$)SQL"),
        QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION retdatr(p_date text, p_years text, p_months text, p_days text)
RETURNS date LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := btrim(p_date);
  parts text[];
  base date;
  amount text;
BEGIN
  IF p_date IS NULL OR p_years IS NULL OR p_months IS NULL OR p_days IS NULL THEN
    RETURN NULL;
  END IF;
  FOREACH amount IN ARRAY ARRAY[p_years, p_months, p_days] LOOP
    IF btrim(amount) !~ '^[+-]?[0-9]{1,9}$' THEN
      RAISE EXCEPTION 'retdatr: «%» не является целым числом', amount;
    END IF;
  END LOOP;
  parts := regexp_match(d, '^([0-9]{4})-([0-9]{2})-([0-9]{2})([ T][0-9]{2}:[0-9]{2}(:[0-9]{2}(\.[0-9]+)?)?)?$');
  IF parts IS NOT NULL THEN
    base := make_date(parts[1]::int, parts[2]::int, parts[3]::int);
  ELSE
    parts := regexp_match(d, '^([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4})( [0-9]{1,2}:[0-9]{2}(:[0-9]{2})?)?$');
    IF parts IS NULL THEN
      RAISE EXCEPTION 'retdatr: «%» не является датой', p_date;
    END IF;
    base := make_date(parts[3]::int, parts[2]::int, parts[1]::int);
  END IF;
  RETURN retdatr(base, btrim(p_years)::int, btrim(p_months)::int, btrim(p_days)::int);
EXCEPTION
  WHEN datetime_field_overflow THEN
    RAISE EXCEPTION 'retdatr: «%» не является датой', p_date;
END
$$)SQL"),
        QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION rethouses(p_uch integer, p_street text)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  r record;
  parts text[] := '{}';
  run_start integer;
  run_end integer;
BEGIN
  FOR r IN
    SELECT DISTINCT h, n, rest, (n IS NOT NULL AND rest = '') AS plain
    FROM (SELECT btrim(DOM) AS h,
                 CASE WHEN btrim(DOM) ~ '^[0-9]{1,9}([^0-9]|$)'
                      THEN substring(btrim(DOM) FROM '^([0-9]{1,9})')::integer END AS n,
                 CASE WHEN btrim(DOM) ~ '^[0-9]{1,9}([^0-9]|$)'
                      THEN substring(btrim(DOM) FROM '^[0-9]{1,9}(.*)$') ELSE btrim(DOM) END COLLATE "C" AS rest
          FROM UCH_ALL
          WHERE UCH_ID = p_uch AND STREET_CODE = p_street AND DOM IS NOT NULL AND btrim(DOM) <> '') houses
    ORDER BY n NULLS LAST, rest, h
  LOOP
    IF r.plain AND run_start IS NOT NULL AND r.n = run_end + 1 THEN
      run_end := r.n;
    ELSE
      IF run_start IS NOT NULL THEN
        parts := parts || CASE WHEN run_end > run_start THEN run_start || '-' || run_end ELSE run_start::text END;
        run_start := NULL;
      END IF;
      IF r.plain THEN
        run_start := r.n;
        run_end := r.n;
      ELSE
        parts := parts || r.h;
      END IF;
    END IF;
  END LOOP;
  IF run_start IS NOT NULL THEN
    parts := parts || CASE WHEN run_end > run_start THEN run_start || '-' || run_end ELSE run_start::text END;
  END IF;
  RETURN array_to_string(parts, ', ');
END
$$)SQL"),
        QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION retnextpriv(p_inf integer, p_id integer, p_date date)
RETURNS TABLE (i integer, d date) LANGUAGE plpgsql STABLE AS $$
DECLARE
  p record;
  nx record;
  birth date;
  due date;
  earliest date;
BEGIN
  SELECT * INTO p FROM S_INF s WHERE s.INF_ID = p_inf AND s.PARENT > 0 AND s.INF_ID <> 0;
  IF NOT FOUND OR COALESCE(p.L_END, 0) <> 0 OR COALESCE(p.ID_NEXT, 0) = 0 THEN
    i := 0;
    d := NULL;
    RETURN NEXT;
    RETURN;
  END IF;
  i := p.ID_NEXT;
  IF p_date IS NOT NULL THEN
    due := ((p_date + make_interval(months => COALESCE(p.YY, 0) * 12 + COALESCE(p.MM, 0)))
            + make_interval(days => COALESCE(p.DD, 0)))::date;
  END IF;
  SELECT pe.DATAR::date INTO birth FROM PEOPLE pe WHERE pe.ID = p_id;
  SELECT * INTO nx FROM S_INF s WHERE s.INF_ID = p.ID_NEXT AND s.PARENT > 0 AND s.INF_ID <> 0;
  IF FOUND AND birth IS NOT NULL THEN
    earliest := ((birth + make_interval(months => COALESCE(nx.Y_1, 0) * 12 + COALESCE(nx.M_1, 0)))
                 + make_interval(days => COALESCE(nx.D_1, 0) + COALESCE(nx.H_1, 0) / 24))::date;
    IF due IS NULL OR earliest > due THEN
      due := earliest;
    END IF;
  END IF;
  d := due;
  RETURN NEXT;
END
$$)SQL"),
    });
}

} // namespace db::procedures
