import type { LucideIcon } from "lucide-react";
import { BorderBeam, TiltBody, TiltContainer, TiltLayer, cn } from "../../kit";

export interface DashboardStatCardProps {
  title: string;
  value: number | string;
  subtitle: string;
  icon: LucideIcon;
  /** Text colour class of the icon. */
  iconColor?: string;
  beam?: boolean;
}

/** One headline figure of the dashboard on a tilting card. */
export function DashboardStatCard({
  title,
  value,
  subtitle,
  icon: Icon,
  iconColor = "text-bm-yellow",
  beam = false,
}: DashboardStatCardProps) {
  return (
    <TiltContainer containerClassName="py-2" className="w-full">
      <TiltBody data-stat-card="" className="relative w-full rounded-xl border border-border bg-bg-card p-4">
        {beam && <BorderBeam size={100} duration={12} />}
        <TiltLayer translateZ={20} className="mb-2 flex w-full items-center justify-between">
          <span className="text-sm text-text-secondary">{title}</span>
          <Icon aria-hidden className={cn("h-5 w-5", iconColor)} />
        </TiltLayer>
        <TiltLayer translateZ={40} data-stat-layer="" className="text-2xl font-bold text-text-primary">
          {value}
        </TiltLayer>
        {subtitle !== "" && (
          <TiltLayer translateZ={10} data-stat-layer="" className="mt-1 text-xs text-text-muted">
            {subtitle}
          </TiltLayer>
        )}
      </TiltBody>
    </TiltContainer>
  );
}
